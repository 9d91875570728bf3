#pragma once

#include <optional>
#include <string_view>

// Every remittance command and return occurrence the engine knows, in a fixed order: the first
// 70 members are remittance commands, then come the return occurrences and last "no occurrence".
// The list is written once here and expands into the enumeration and the table of member names.
// clang-format off
#define COB_TIPOS_OCORRENCIA(X) \
    X(toRemessaRegistrar) \
    X(toRemessaBaixar) \
    X(toRemessaDebitarEmConta) \
    X(toRemessaConcederAbatimento) \
    X(toRemessaCancelarAbatimento) \
    X(toRemessaConcederDesconto) \
    X(toRemessaCancelarDesconto) \
    X(toRemessaAlterarVencimento) \
    X(toRemessaAlterarVencimentoSacado) \
    X(toRemessaProtestar) \
    X(toRemessaSustarProtesto) \
    X(toRemessaCancelarInstrucaoProtestoBaixa) \
    X(toRemessaCancelarInstrucaoProtesto) \
    X(toRemessaDispensarJuros) \
    X(toRemessaAlterarNomeEnderecoSacado) \
    X(toRemessaAlterarNumeroControle) \
    X(toRemessaOutrasOcorrencias) \
    X(toRemessaAlterarControleParticipante) \
    X(toRemessaAlterarSeuNumero) \
    X(toRemessaTransfCessaoCreditoIDProd10) \
    X(toRemessaTransferenciaCarteira) \
    X(toRemessaDevTransferenciaCarteira) \
    X(toRemessaDesagendarDebitoAutomatico) \
    X(toRemessaAcertarRateioCredito) \
    X(toRemessaCancelarRateioCredito) \
    X(toRemessaAlterarUsoEmpresa) \
    X(toRemessaNaoProtestar) \
    X(toRemessaProtestoFinsFalimentares) \
    X(toRemessaBaixaporPagtoDiretoCedente) \
    X(toRemessaCancelarInstrucao) \
    X(toRemessaAlterarVencSustarProtesto) \
    X(toRemessaCedenteDiscordaSacado) \
    X(toRemessaCedenteSolicitaDispensaJuros) \
    X(toRemessaOutrasAlteracoes) \
    X(toRemessaAlterarModalidade) \
    X(toRemessaAlterarExclusivoCliente) \
    X(toRemessaNaoCobrarJurosMora) \
    X(toRemessaCobrarJurosMora) \
    X(toRemessaAlterarValorTitulo) \
    X(toRemessaExcluirSacadorAvalista) \
    X(toRemessaAlterarNumeroDiasProtesto) \
    X(toRemessaAlterarPrazoProtesto) \
    X(toRemessaAlterarPrazoDevolucao) \
    X(toRemessaAlterarOutrosDados) \
    X(toRemessaAlterarDadosEmissaoBloqueto) \
    X(toRemessaAlterarProtestoDevolucao) \
    X(toRemessaAlterarDevolucaoProtesto) \
    X(toRemessaNegativacaoSerasa) \
    X(toRemessaExcluirNegativacaoSerasa) \
    X(toRemessaAlterarJurosMora) \
    X(toRemessaAlterarMulta) \
    X(toRemessaDispensarMulta) \
    X(toRemessaAlterarDesconto) \
    X(toRemessaNaoConcederDesconto) \
    X(toRemessaAlterarValorAbatimento) \
    X(toRemessaPrazoLimiteRecebimento) \
    X(toRemessaDispensarPrazoLimiteRecebimento) \
    X(toRemessaAlterarDadosRateioCredito) \
    X(toRemessaPedidoCancelamentoDadosRateioCredito) \
    X(toRemessaAlterarDadosPagador) \
    X(toRemessaAlterarNumeroTituloBeneficiario) \
    X(toRemessaIncluirSacadorAvalista) \
    X(toRemessaAlteracaoSacadorAvalista) \
    X(toRemessaAlterarEspecieTitulo) \
    X(toRemessaContraPartidaCessao) \
    X(toRemessaAlterarPrazoNegativacao) \
    X(toRemessaConcederDescontoDataInformada) \
    X(toRemessaCancelarDescontoDataInformada) \
    X(toRemessaSolicitarAtualizacaoBoleto) \
    X(toRemessaEntrarNegativacaoViaBanco) \
    X(toRetornoSolicitacaoImpressaoTituloConfirmada) \
    X(toRetornoRegistroConfirmado) \
    X(toRetornoRegistroRecusado) \
    X(toRetornoTransferenciaCarteiraEntrada) \
    X(toRetornoTransferenciaCarteiraBaixa) \
    X(toRetornoLiquidado) \
    X(toRetornoRecebimentoInstrucaoConcederDesconto) \
    X(toRetornoRecebimentoInstrucaoCancelarDesconto) \
    X(toRetornoBaixado) \
    X(toRetornoRecebimentoInstrucaoConcederAbatimento) \
    X(toRetornoRecebimentoInstrucaoCancelarAbatimento) \
    X(toRetornoRecebimentoInstrucaoAlterarVencimento) \
    X(toRetornoLiquidadoAposBaixaOuNaoRegistro) \
    X(toRetornoRecebimentoInstrucaoProtestar) \
    X(toRetornoRecebimentoInstrucaoSustarProtesto) \
    X(toRetornoEncaminhadoACartorio) \
    X(toRetornoRetiradoDeCartorio) \
    X(toRetornoBaixaPorProtesto) \
    X(toRetornoInstrucaoRejeitada) \
    X(toRetornoAlteracaoUsoCedente) \
    X(toRetornoDebitoTarifas) \
    X(toRetornoAlteracaoOutrosDadosRejeitada) \
    X(toRetornoConfirmacaoInclusaoBancoSacado) \
    X(toRetornoConfirmacaoAlteracaoBancoSacado) \
    X(toRetornoConfirmacaoExclusaoBancoSacado) \
    X(toRetornoEmissaoBloquetoBancoSacado) \
    X(toRetornoManutencaoSacadoRejeitada) \
    X(toRetornoEntradaTituloBancoSacadoRejeitada) \
    X(toRetornoManutencaoBancoSacadoRejeitada) \
    X(toRetornoBaixaOuLiquidacaoEstornada) \
    X(toRetornoRecebimentoInstrucaoAlterarDados) \
    X(toRetornoLiquidadoOnLine) \
    X(toRetornoEstornoLiquidacaoOnLine) \
    X(toRetornoTituloDDAReconhecidoPagador) \
    X(toRetornoTituloDDANaoReconhecidoPagador) \
    X(toRetornoTituloDDARecusadoCIP) \
    X(toRetornoConfirmacaoAlteracaoValorNominal) \
    X(toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo) \
    X(toRetornoBaixaManualConfirmada) \
    X(toRetornoAbatimentoConcedido) \
    X(toRetornoAbatimentoCancelado) \
    X(toRetornoVencimentoAlterado) \
    X(toRetornoPrazoProtestoAlterado) \
    X(toRetornoPrazoDevolucaoAlterado) \
    X(toRetornoDadosAlterados) \
    X(toRetornoAlteracaoReemissaoBloquetoConfirmada) \
    X(toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada) \
    X(toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada) \
    X(toRetornoTituloEmSer) \
    X(toRetornoLiquidadoEmCartorio) \
    X(toRetornoBaixadoPorDevolucao) \
    X(toRetornoProtestoSustado) \
    X(toRetornoEstornoProtesto) \
    X(toRetornoProtestoOuSustacaoEstornado) \
    X(toRetornoTarifaDeManutencaoDeTitulosVencidos) \
    X(toRetornoOutrasTarifasAlteracao) \
    X(toRetornoEstornoBaixaLiquidacao) \
    X(toTipoOcorrenciaNenhum)
// clang-format on

enum TCobTipoOcorrencia
{
#define COB_OCORRENCIA_MEMBRO(nome) nome,
    COB_TIPOS_OCORRENCIA(COB_OCORRENCIA_MEMBRO)
#undef COB_OCORRENCIA_MEMBRO
};

// Number of remittance commands at the start of the enumeration.
constexpr int CobQuantidadeOcorrenciasRemessa = 70;

inline bool EhOcorrenciaRemessa(TCobTipoOcorrencia tipo)
{
    return tipo < CobQuantidadeOcorrenciasRemessa;
}

// The member's own name, e.g. "toRemessaRegistrar".
std::string_view TipoOcorrenciaNome(TCobTipoOcorrencia tipo);
// The member named so (exact spelling), or nothing.
std::optional<TCobTipoOcorrencia> TipoOcorrenciaPorNome(std::string_view nome);

// What a returned event means for the money, by the bank's code tables: money received (the
// installment is settled), the boleto written off by the bank, or neither.
enum TCobEfeitoOcorrencia
{
    efNenhum,
    efLiquidacao,
    efBaixa
};

// What a returned event answers to the remittance's requests, by the bank's code tables: the
// entry (registration) confirmed, a request refused (the entry, or an instruction on a title the
// bank holds; the reasons come with it), an instruction (due-date or value change) confirmed.
// The write-off asked for is answered by an event of effect efBaixa.
enum TCobRespostaRemessa
{
    rrNenhuma,
    rrEntradaConfirmada,
    rrRecusa,
    rrInstrucaoConfirmada
};

// The occurrence of one title: what the remittance asks or what the return reports.
struct TCobOcorrencia
{
    TCobTipoOcorrencia Tipo = toRemessaRegistrar;
};
