#pragma once

#include "collection/CobDate.h"
#include "collection/CobDateTime.h"
#include "collection/CobMoney.h"
#include "collection/CobOcorrencia.h"
#include "collection/CobParteRara.h"
#include "collection/CobSacado.h"
#include "collection/CobTipos.h"

#include <string>
#include <string_view>
#include <vector>

class TCobBoleto;

// Where and how a returned title was paid (filled by the return readers).
struct TCobLiquidacao
{
    int Banco = 0;
    std::string Agencia;
    std::string Origem;
    std::string FormaPagto;
};

// Texts of the document that few titles carry.
struct TCobTituloAdicionais
{
    std::string EspecieMod;
    std::string UsoBanco;
    std::string Instrucao1;
    std::string Instrucao2;
    std::string Instrucao3;
    std::string TextoLivre;
    std::string ArquivoLogoEmp;
    std::string EMV; // payment QR code text; empty
};

// What the return readers fill in.
struct TCobTituloRetorno
{
    // The event's code as the file has it ("17", "A4"), known to the tables or not, its
    // description (for a code the tables do not know, "Ocorrência " and the code) and what it
    // means for the money.
    std::string CodigoOcorrencia;
    std::string DescricaoOcorrencia;
    TCobEfeitoOcorrencia Efeito = efNenhum;
    TCobRespostaRemessa Resposta = rrNenhuma;
    TCobMoney ValorRecebido;
    TCobMoney ValorPago;
    TCobMoney ValorDespesaCobranca;
    TCobMoney ValorOutrasDespesas;
    TCobMoney ValorOutrosCreditos;
    TCobDate DataOcorrencia;
    TCobDate DataCredito;
    TCobLiquidacao Liquidacao;
    std::vector<std::string> MotivoRejeicaoComando;
    std::vector<std::string> DescricaoMotivoRejeicaoComando;
    std::string CodigoLiquidacao;
    std::string CodigoLiquidacaoDescricao;
    // Numeric fields of the record that held no number: each read as 0 or as no date, and
    // named here (line, positions, text) so that nothing is settled on a value the file lacks.
    std::vector<std::string> Avisos;
};

// One boleto of the batch. Created by TCobBoleto::CriarTituloNaLista and owned by the list.
// Plain fields are public; fields with rules (digits, widths, linked dates) have setters that
// raise ECobException with the message shown to the user.
class TCobTitulo
{
public:
    explicit TCobTitulo(TCobBoleto& owner);
    TCobTitulo(const TCobTitulo&) = delete;
    TCobTitulo& operator=(const TCobTitulo&) = delete;

    TCobBoleto& Owner() const { return FOwner; }

    TCobDate DataDocumento;
    std::string NumeroDocumento;
    std::string SeuNumero; // empty: the remittance writer uses NumeroDocumento
    std::string EspecieDoc = "DM";
    TCobAceite Aceite = atNao;
    TCobDateTime DataProcessamento; // now, at creation
    TCobCarteiraEnvio CarteiraEnvio = tceCedente;
    TCobSacado Sacado;
    std::string LocalPagamento;

    TCobMoney ValorMoraJuros;
    TCobMoney ValorDesconto;
    TCobMoney ValorDesconto2;
    TCobMoney ValorAbatimento;
    TCobMoney ValorIOF;
    TCobDate DataMoraJuros;
    TCobDate DataDesconto;
    TCobDate DataDesconto2;
    TCobDate DataAbatimento;
    TCobDate DataMulta;
    TCobDate DataBaixa;       // write-off date
    TCobDate DataLimitePagto; // last payment date
    int DiasDeProtesto = 0;
    TCobTipoDiasIntrucao TipoDiasProtesto = diCorridos;
    int DiasDeNegativacao = 0;
    TCobTipoDiasIntrucao TipoDiasNegativacao = diCorridos;
    double PercentualMulta = 0; // percent, or an amount when MultaValorFixo
    bool MultaValorFixo = false;
    TCobCodigoMoraJuros CodigoMoraJuros = cjValorDia;
    TCobTipoDesconto TipoDesconto = tdNaoConcederDesconto;
    std::vector<std::string> Mensagem; // free message lines
    TCobOcorrencia OcorrenciaOriginal;
    int Parcela = 0;
    int TotalParcelas = 0;

    // Rarely used parts, out of line: a title stays small enough to be held by the hundred
    // thousand (a large return file).
    TCobParteRara<TCobTituloAdicionais> Adicionais;
    TCobParteRara<TCobTituloRetorno> Retorno;

    TCobDate Vencimento() const { return FVencimento; }
    // Recomputes the protest and negative-listing links (see DataProtesto).
    void SetVencimento(TCobDate data);

    TCobDate DataProtesto() const { return FDataProtesto; }
    // Stored (moved to a business day under diUteis); DiasDeProtesto follows the due date.
    void SetDataProtesto(TCobDate data);
    TCobDate DataNegativacao() const { return FDataNegativacao; }
    void SetDataNegativacao(TCobDate data);

    // Digits only, zero-filled to the bank's maximum width.
    // Raises "Tamanho Máximo do Nosso Número é: <width>" when longer.
    const std::string& NossoNumero() const { return FNossoNumero; }
    void SetNossoNumero(std::string_view valor);

    // A positive integer is stored zero-filled to the bank's portfolio width; "RG"/"SR" as given.
    const std::string& Carteira() const { return FCarteira; }
    void SetCarteira(std::string_view valor);

    // Stored rounded to two decimals (RoundABNT).
    TCobMoney ValorDocumento() const { return FValorDocumento; }
    void SetValorDocumento(TCobMoney valor);

    // Must occur in the bank's accepted mora codes.
    const std::string& CodigoMora() const { return FCodigoMora; }
    void SetCodigoMora(std::string_view valor);
    // One of "0" to "9".
    const std::string& CodigoGeracao() const { return FCodigoGeracao; }
    void SetCodigoGeracao(std::string_view valor);

private:
    void AtualizarDatasVinculadas();

    TCobBoleto& FOwner;
    TCobDate FVencimento;
    TCobDate FDataProtesto;
    TCobDate FDataNegativacao;
    std::string FNossoNumero;
    std::string FCarteira;
    TCobMoney FValorDocumento;
    std::string FCodigoMora;
    std::string FCodigoGeracao = "2";
};
