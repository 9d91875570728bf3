/*
 * Streams a remittance. The bank class's records collect in FRegistros and are converted into
 * FBytes, and FBytes is flushed to the file whenever it reaches 64 KiB. The calls must come in
 * order: the constructor writes the header, Acrescentar is called once per title, and Concluir is
 * called once at the end. FGravados marks the first record not yet converted. A written record
 * keeps an empty slot, because the 240 trailer receives the whole list.
 */
#include "collection/CobRemessaEmGravacao.h"

#include "collection/CobBoleto.h"
#include "collection/CobEncoding.h"
#include "collection/CobException.h"
#include "collection/CobForaDaRemessa.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

namespace {

// The name of the remittance: NomeArqRemessa in DirArqRemessa, or the bank's own.
std::string CaminhoDaRemessa(TCobBoleto& boleto)
{
    // Checks the beneficiary before the folder is made or the file is opened.
    boleto.Cedente().VerificarDadosObrigatorios();
    CobForcarDiretorio(boleto.DirArqRemessa);
    // With no NomeArqRemessa, the path is the one the bank class returns, without joining
    // DirArqRemessa.
    return boleto.NomeArqRemessa.empty() ? boleto.Banco().BancoClass().CalcularNomeArquivoRemessa()
                                         : CobCaminho(boleto.DirArqRemessa, boleto.NomeArqRemessa);
}

// Threshold in bytes at which converted records are written to the file.
constexpr std::size_t BlocoDeGravacao = 64 * 1024;

} // namespace

// FCaminho is declared before FArquivo, so the path is ready before the file is opened with it.
TCobRemessaEmGravacao::TCobRemessaEmGravacao(TCobBoleto& boleto, int numeroRemessa)
    : FBoleto(boleto), FBanco(boleto.Banco().BancoClass()), FCaminho(CaminhoDaRemessa(boleto)),
      FArquivo(FCaminho)
{
    // Clears the previous batch's refusals so that the list names only this remittance's titles.
    FBoleto.TitulosForaDaRemessa.clear();
    if (FBoleto.LayoutRemessa == c240)
        FRegistros.push_back(FBanco.GerarRegistroHeader240(numeroRemessa));
    else
        FBanco.GerarRegistroHeader400(numeroRemessa, FRegistros);
    GravarNovosRegistros();
}

bool TCobRemessaEmGravacao::Acrescentar(TCobTitulo& titulo)
{
    // Counts every offered title, refused or not, so Indice is a title's place among all the
    // titles handed in.
    const std::size_t indice = FOferecidos++;
    std::string motivo = MotivoForaDaRemessa(titulo, FBoleto.LayoutRemessa);
    if (!motivo.empty()) {
        FBoleto.TitulosForaDaRemessa.push_back(
            {indice, titulo.NossoNumero(), titulo.NumeroDocumento, std::move(motivo)});
        return false;
    }
    ++FTitulos;
    if (FBoleto.LayoutRemessa == c240)
        FRegistros.push_back(FBanco.GerarRegistroTransacao240(titulo));
    else
        FBanco.GerarRegistroTransacao400(titulo, FRegistros);
    GravarNovosRegistros();
    return true;
}

std::string TCobRemessaEmGravacao::Concluir()
{
    // With no title written, this raises before any trailer, and the file is never concluded.
    if (FTitulos == 0) {
        std::string mensagem = "Nenhum título pôde ir para a remessa:";
        for (const TCobTituloForaDaRemessa& fora : FBoleto.TitulosForaDaRemessa)
            mensagem += "\r\nNosso número " + fora.NossoNumero + ": " + fora.Motivo;
        throw ECobException(mensagem);
    }
    if (FBoleto.LayoutRemessa == c240)
        FRegistros.push_back(FBanco.GerarRegistroTrailler240(FRegistros));
    else
        FBanco.GerarRegistroTrailler400(FRegistros);
    GravarNovosRegistros();
    // Writes the remainder below the threshold before the file is concluded.
    FArquivo.Gravar(FBytes);
    FArquivo.Concluir();
    return FCaminho;
}

void TCobRemessaEmGravacao::GravarNovosRegistros()
{
    for (; FGravados < FRegistros.size(); ++FGravados) {
        std::string& registro = FRegistros[FGravados];
        if (FBoleto.RemoveAcentosArqRemessa)
            Utf8ToCp1252(RemoverAcentos(registro), FBytes);
        else
            Utf8ToCp1252(registro, FBytes);
        FBytes.append("\r\n");
        // Swapping with an empty string releases the text's memory, which clear would keep, while
        // the slot stays in place.
        std::string().swap(registro);
    }
    if (FBytes.size() >= BlocoDeGravacao) {
        FArquivo.Gravar(FBytes);
        FBytes.clear();
    }
}
