#pragma once

#include "collection/CobCalcDigito.h"
#include "collection/CobDate.h"
#include "collection/CobOcorrencia.h"
#include "collection/CobTipos.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TCobBanco;
class TCobBoleto;
class TCobTitulo;

// Base of every bank layout class: the bank's identity and widths, the FEBRABAN rules common to all
// banks (due-date factor, barcode frame, general check digit, digitable line) and the hooks each
// bank overrides (free field, printed fields, remittance records, return reading).
// The hooks that a bank does not implement raise ECobException.
class TCobBancoClass
{
public:
    explicit TCobBancoClass(TCobBanco& banco);
    virtual ~TCobBancoClass();
    TCobBancoClass(const TCobBancoClass&) = delete;
    TCobBancoClass& operator=(const TCobBancoClass&) = delete;

    TCobBanco& Banco() const { return FBanco; }
    TCobBoleto& Boleto() const;

    // Identity and widths (the bank class sets its own in its constructor).
    int Digito = 0;
    std::string Nome = "Não definido";
    int Numero = 0;
    int TamanhoMaximoNossoNum = 10;
    int TamanhoAgencia = 4;
    int TamanhoConta = 10;
    int TamanhoCarteira = 0; // 0: not set
    int TamanhoNumeroDocumento = 15;
    std::string CodigosMoraAceitos = "12";
    std::string CodigosGeracaoAceitos = "0123456789";
    int NumeroCorrespondente = 0;
    int LayoutVersaoArquivo = 0;
    int LayoutVersaoLote = 0;
    int CasasDecimaisMoraJuros = 2;
    std::vector<std::string> OrientacoesBanco;
    TCobCalcDigito CalcDigito;

    // 1. Place of payment for titles that have none.
    virtual std::string GetLocalPagamento() const;
    // 2. Due date -> 4-digit factor ("0000" for a date not set; 1000 again from 2025-02-22).
    virtual std::string MontarFatorVencimento(TCobDate vencimento) const;
    // 3. 43 digits (barcode without position 5) -> general check digit (modulo 11, 0/10/11 give 1).
    virtual int MontarDigitoCodigoBarras(std::string_view codigo43) const;
    // 5. Check digit of the title's nosso número.
    virtual std::string CalcularDigitoVerificador(const TCobTitulo& titulo);
    // 6. Width of the nosso número for a portfolio, number and agreement.
    virtual int CalcularTamMaximoNossoNumero(std::string_view carteira,
                                             std::string_view nossoNumero,
                                             std::string_view convenio) const;

    // 7. Code tables. Base: empty texts, toTipoOcorrenciaNenhum, "01" for remittance commands.
    virtual std::string TipoDescontoToString(TCobTipoDesconto tipo) const;
    virtual std::string TipoOcorrenciaToDescricao(TCobTipoOcorrencia tipo) const;
    virtual TCobTipoOcorrencia CodOcorrenciaToTipo(int codigo) const;
    virtual std::string TipoOCorrenciaToCod(TCobTipoOcorrencia tipo) const;
    virtual std::string CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo, int motivo) const;
    virtual std::string CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo,
                                                     std::string_view motivo) const;
    virtual TCobTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) const;
    virtual std::string TipoOcorrenciaToCodRemessa(TCobTipoOcorrencia tipo) const;

    // 8. Numbers of a title. The barcode is the FEBRABAN frame around the bank's free field.
    virtual std::string MontarCodigoBarras(const TCobTitulo& titulo);
    virtual std::string MontarCampoNossoNumero(const TCobTitulo& titulo);
    virtual std::string MontarLinhaDigitavel(std::string_view codigoBarras,
                                             const TCobTitulo& titulo);
    virtual std::string MontarCampoCodigoCedente(const TCobTitulo& titulo);
    virtual std::string MontarCampoCarteira(const TCobTitulo& titulo);
    // The 25 digits of positions 20-44 of the barcode.
    virtual std::string MontarCampoLivre(const TCobTitulo& titulo);

    // 9. Remittance records. CNAB 240 returns texts of whole records separated by CR LF;
    // CNAB 400 appends each record to `remessa` itself (sequence numbers follow its size).
    virtual std::string GerarRegistroHeader240(int numeroRemessa);
    virtual std::string GerarRegistroTransacao240(TCobTitulo& titulo);
    // `remessa` holds the texts written so far (header text first).
    virtual std::string GerarRegistroTrailler240(const std::vector<std::string>& remessa);
    virtual void GerarRegistroHeader400(int numeroRemessa, std::vector<std::string>& remessa);
    virtual void GerarRegistroTransacao400(TCobTitulo& titulo, std::vector<std::string>& remessa);
    virtual void GerarRegistroTrailler400(std::vector<std::string>& remessa);

    // 10. Return reading: the lines of a recognised file (UTF-8, without line ends) into titles.
    // The lines are views into the decoded file.
    virtual void LerRetorno240(std::span<const std::string_view> linhas);
    virtual void LerRetorno400(std::span<const std::string_view> linhas);
    // The same from lines held as strings.
    void LerRetorno240(const std::vector<std::string>& linhas);
    void LerRetorno400(const std::vector<std::string>& linhas);

    // 11. Folder + "cb" + ddmm of today + two-digit counter + ".rem", the first name not in use.
    virtual std::string CalcularNomeArquivoRemessa() const;
    // 12. Checks a return file's beneficiary against the configured one (skipped with
    // LeCedenteRetorno).
    virtual void ValidarDadosRetorno(std::string_view agencia, std::string_view contaCedente,
                                     bool contaEhCodigoCedente, std::string_view cnpjcpf) const;

private:
    TCobBanco& FBanco;
};
