#pragma once

// Enumerations of the collection model. Members keep the names the application and the
// command-line batch files use.

enum TCobPessoa
{
    pFisica,
    pJuridica,
    pOutras,
    pNenhum
};

enum TCobAceite
{
    atSim,
    atNao
};

enum TCobCarteiraEnvio
{
    tceCedente,
    tceBanco,
    tceBancoEmail
};

enum TCobResponEmissao
{
    tbCliEmite,
    tbBancoEmite,
    tbBancoReemite,
    tbBancoNaoReemite,
    tbBancoPreEmite
};

enum TCobCaracTitulo
{
    tcSimples,
    tcVinculada,
    tcCaucionada,
    tcDescontada,
    tcVendor
};

enum TCobIdentDistribuicao
{
    tbBancoDistribui,
    tbClienteDistribui
};

enum TCobTipoDiasIntrucao
{
    diCorridos,
    diUteis
};

enum TCobTipoDesconto
{
    tdNaoConcederDesconto,
    tdValorFixoAteDataInformada,
    tdPercentualAteDataInformada,
    tdValorAntecipacaoDiaCorrido,
    tdValorAntecipacaoDiaUtil,
    tdPercentualSobreValorNominalDiaCorrido,
    tdPercentualSobreValorNominalDiaUtil,
    tdCancelamentoDesconto
};

enum TCobCodigoMoraJuros
{
    cjValorDia,
    cjTaxaMensal,
    cjIsento,
    cjValorMensal,
    cjTaxaDiaria
};

enum TCobLayoutRemessa
{
    c400,
    c240
};

// Banks known to the engine; each one with a layout class of its own (only Caixa has one).
enum TCobTipoCobranca
{
    cobNenhum,
    cobCaixaEconomica
};
