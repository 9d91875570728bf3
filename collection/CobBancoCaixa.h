#pragma once

#include "collection/CobBancoClass.h"
#include "collection/CobCaixaRemessa240.h"
#include "collection/CobCaixaRemessa400.h"

#include <string>
#include <string_view>
#include <vector>

// Layout class of Caixa Econômica Federal (bank 104), SIGCB arrangement: 17-digit nosso número
// (portfolio code + 15 digits), 6-digit beneficiary code (7 under layout 107/067), 25-digit free
// field, CNAB 240 and CNAB 400 remittances. The return readers and the return code tables are
// implemented in CobCaixaRetorno.cpp.
class TCobCaixaEconomica : public TCobBancoClass
{
public:
    explicit TCobCaixaEconomica(TCobBanco& banco);

    // Caixa modulo 11: weights 9..2 from the right, the remainder itself, 10 -> 0.
    static int Modulo11Caixa(std::string_view documento);
    // "14"/"24" (beneficiary issues) or "11"/"21" (bank issues) from "RG"/"SR";
    // raises "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"" for any other portfolio.
    static std::string CodigoCarteira(const TCobTitulo& titulo);
    // Portfolio code + the stored nosso número zero-filled to 15 (17 digits).
    static std::string NossoNumeroCompleto(const TCobTitulo& titulo);
    // 7 under file layout 107 with batch layout 67 (or file layout 7), else 6.
    int TamanhoCodigoBeneficiario() const;
    // PadLeft(CodigoCedente, TamanhoCodigoBeneficiario(), "0").
    std::string CodigoBeneficiario() const;

    std::string GetLocalPagamento() const override;
    std::string CalcularDigitoVerificador(const TCobTitulo& titulo) override;
    int CalcularTamMaximoNossoNumero(std::string_view carteira, std::string_view nossoNumero,
                                     std::string_view convenio) const override;
    std::string MontarCampoNossoNumero(const TCobTitulo& titulo) override;
    std::string MontarCampoCodigoCedente(const TCobTitulo& titulo) override;
    std::string MontarCampoLivre(const TCobTitulo& titulo) override;

    TCobTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) const override;
    std::string TipoOcorrenciaToCodRemessa(TCobTipoOcorrencia tipo) const override;

    std::string GerarRegistroHeader240(int numeroRemessa) override;
    std::string GerarRegistroTransacao240(TCobTitulo& titulo) override;
    std::string GerarRegistroTrailler240(const std::vector<std::string>& remessa) override;
    void GerarRegistroHeader400(int numeroRemessa, std::vector<std::string>& remessa) override;
    void GerarRegistroTransacao400(TCobTitulo& titulo, std::vector<std::string>& remessa) override;
    void GerarRegistroTrailler400(std::vector<std::string>& remessa) override;

    // Return side (CobCaixaRetorno.cpp).
    std::string TipoOcorrenciaToDescricao(TCobTipoOcorrencia tipo) const override;
    TCobTipoOcorrencia CodOcorrenciaToTipo(int codigo) const override;
    std::string TipoOCorrenciaToCod(TCobTipoOcorrencia tipo) const override;
    std::string CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo, int motivo) const override;
    std::string CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo,
                                             std::string_view motivo) const override;
    using TCobBancoClass::LerRetorno240;
    using TCobBancoClass::LerRetorno400;
    void LerRetorno240(std::span<const std::string_view> linhas) override;
    void LerRetorno400(std::span<const std::string_view> linhas) override;

private:
    TCobCaixaRemessa240 FRemessa240;
    TCobCaixaRemessa400 FRemessa400;
};
