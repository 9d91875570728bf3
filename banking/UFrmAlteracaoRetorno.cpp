/*
 * Builds the manual-settlement form without an extra condition on its events. It adds a numeric
 * nosso-número filter and requires it: the check before each search throws while that filter
 * yields no SQL, so no search runs unfiltered.
 */
#include "banking/UFrmAlteracaoRetorno.h"

#include "base/ZfException.h"
#include "forms/ZfFiltro.h"

TFrmAlteracaoRetorno::TFrmAlteracaoRetorno(QWidget* parent)
    : TFrmBaixaManualRetorno(QString(), QStringLiteral("Alterar Retorno e Baixar Parcela"),
                             QStringLiteral("Alteração realizada com sucesso!"), parent)
{
    setObjectName(QStringLiteral("FrmAlteracaoRetorno"));
    setWindowTitle(QStringLiteral("Alteração de Retorno Bancário"));
    FcNossoNumero = new TZfFiltro(TsFiltros);
    FcNossoNumero->setObjectName(QStringLiteral("FcNossoNumero"));
    FcNossoNumero->SetCampo(QStringLiteral("T.NOSSO_NUMERO_BANCO"));
    FcNossoNumero->SetCampoRotulo(QStringLiteral("Nosso Número"));
    FcNossoNumero->SetTipoCampo(TTipoCampo::Numerico);
    AdicionaFiltro(QStringLiteral("Nosso Número:"), FcNossoNumero);
    AntesPesquisar = [this](TZfCustomForm&) {
        if (FcNossoNumero->GetSQL().trimmed().isEmpty())
            throw EZfErro(QStringLiteral("É necessário informa o nosso numero!"));
    };
}
