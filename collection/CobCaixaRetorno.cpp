#include "collection/CobBancoCaixa.h"

// Return side of the Caixa layout class: code tables and the CNAB 240/400 return readers.
// Until the readers land they keep the base behaviour (no codes, reading refused).

std::string TCobCaixaEconomica::TipoOcorrenciaToDescricao(TCobTipoOcorrencia tipo) const
{
    return TCobBancoClass::TipoOcorrenciaToDescricao(tipo);
}

TCobTipoOcorrencia TCobCaixaEconomica::CodOcorrenciaToTipo(int codigo) const
{
    return TCobBancoClass::CodOcorrenciaToTipo(codigo);
}

std::string TCobCaixaEconomica::TipoOCorrenciaToCod(TCobTipoOcorrencia tipo) const
{
    return TCobBancoClass::TipoOCorrenciaToCod(tipo);
}

std::string TCobCaixaEconomica::CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo,
                                                             int motivo) const
{
    return TCobBancoClass::CodMotivoRejeicaoToDescricao(tipo, motivo);
}

std::string TCobCaixaEconomica::CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo,
                                                             std::string_view motivo) const
{
    return TCobBancoClass::CodMotivoRejeicaoToDescricao(tipo, motivo);
}

void TCobCaixaEconomica::LerRetorno240(const std::vector<std::string>& linhas)
{
    TCobBancoClass::LerRetorno240(linhas);
}

void TCobCaixaEconomica::LerRetorno400(const std::vector<std::string>& linhas)
{
    TCobBancoClass::LerRetorno400(linhas);
}
