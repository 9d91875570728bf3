#pragma once

#include "collection/CobBanco.h"
#include "collection/CobCedente.h"
#include "collection/CobDate.h"
#include "collection/CobDateTime.h"
#include "collection/CobListaBoletos.h"
#include "collection/CobRejeicaoRemessa.h"
#include "collection/CobTipos.h"
#include "collection/CobTituloForaDaRemessa.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class TCobBoletoFCClass;
class TCobTitulo;

// One batch of boletos: owns the bank (with its layout class), the beneficiary and the titles,
// and writes remittance files and reads return files. Used from one thread at a time.
class TCobBoleto
{
public:
    TCobBoleto();
    ~TCobBoleto();
    TCobBoleto(const TCobBoleto&) = delete;
    TCobBoleto& operator=(const TCobBoleto&) = delete;

    TCobBanco& Banco() { return FBanco; }
    const TCobBanco& Banco() const { return FBanco; }
    TCobCedente& Cedente() { return FCedente; }
    const TCobCedente& Cedente() const { return FCedente; }
    TListadeBoletos& ListadeBoletos() { return FListadeBoletos; }
    const TListadeBoletos& ListadeBoletos() const { return FListadeBoletos; }

    // The linked renderer (not owned), or null.
    TCobBoletoFCClass* CobBoletoFC() const { return FCobBoletoFC; }
    void SetCobBoletoFC(TCobBoletoFCClass* renderer);

    std::string DirArqRemessa;
    std::string NomeArqRemessa; // without folder; empty: CalcularNomeArquivoRemessa
    std::string DirArqRetorno;
    std::string NomeArqRetorno;
    TCobLayoutRemessa LayoutRemessa = c400;
    int NumeroArquivo = 0;
    bool ImprimirMensagemPadrao = true;
    bool LeCedenteRetorno = false;
    bool Homologacao = false; // header says "REMESSA-TESTE"
    bool RemoveAcentosArqRemessa = false;
    TCobDate DataArquivo;     // read from a return file
    TCobDate DataCreditoLanc; // read from a return file
    // Set when the return file read is the bank's pre-critique of a remittance.
    TCobRejeicaoRemessa RejeicaoRemessa;
    // The titles the last remittance left out (MotivoForaDaRemessa), in list order.
    std::vector<TCobTituloForaDaRemessa> TitulosForaDaRemessa;
    // Clock of the remittance header and of the default file name; not set: the workstation clock.
    TCobDateTime DataHoraGeracao;
    // Set by a caller that takes the titles of a return one at a time: the readers hand each
    // title over as soon as it is whole, and it then leaves the list, so memory stays at one
    // title whatever the size of the file. The header data (DataArquivo, the beneficiary,
    // RejeicaoRemessa) are already read when the first title comes.
    std::function<void(const TCobTitulo&)> AoLerTituloRetorno;

    // The moment stamped into a remittance: DataHoraGeracao when set, else now.
    TCobDateTime AgoraGeracao() const;

    // A new title with the defaults (place of payment from the bank) appended to the list.
    TCobTitulo& CriarTituloNaLista();
    // For the return readers: the next title of the file, appended to the list; with
    // AoLerTituloRetorno set, the title before it is handed over and freed first.
    TCobTitulo& CriarTituloDoRetorno();
    // For the return readers, after the last record: hands over the last title.
    void ConcluirTitulosDoRetorno();

    // Writes the remittance file of the titles in LayoutRemessa (Windows-1252, CR LF after every
    // record) and returns its full path. A title the layout refuses is left out and listed in
    // TitulosForaDaRemessa. Raises ECobException (also when every title is refused); nothing is
    // written on failure.
    std::string GerarRemessa(int numeroRemessa);

    // Fills the title list from the return file NomeArqRetorno (full path, or in DirArqRetorno);
    // recognises CNAB 240/400 and hands the lines to the layout class. A pre-critique of a
    // remittance fills RejeicaoRemessa (and seldom titles): callers must look at it.
    void LerRetorno();
    // The same from bytes already open (Windows-1252, or UTF-8 after a byte-order mark).
    void LerRetorno(std::istream& entrada);
    // The same from the file's bytes already in memory (they must outlive the call only).
    void LerRetorno(std::string_view bytes);

    // Checks the beneficiary and hands over to the linked renderer.
    void GerarPDF();

    // For the return readers: the lines they are given are the file's Windows-1252 bytes,
    // decoded record by record as they read them, rather than UTF-8 (set only while LerRetorno
    // hands them the lines).
    bool LinhasRetornoEmCp1252() const { return FLinhasRetornoEmCp1252; }

private:
    // Decodes the file's bytes and hands its lines to the layout class.
    void LerRetornoBytes(std::string_view bytes, const std::string& caminho);

    TCobBanco FBanco;
    TCobCedente FCedente;
    TListadeBoletos FListadeBoletos;
    TCobBoletoFCClass* FCobBoletoFC = nullptr;
    bool FLinhasRetornoEmCp1252 = false;
};
