/*
 * Configures the shared manual-settlement screen for titles with no QUADRA, no LOTE and IMPORTADO
 * null or '0', with a "Baixar" action and its success message. The search runs as soon as the
 * screen opens.
 */
#include "banking/UFrmTituloSemRetorno.h"

// The filter starts with " AND" so it can be appended to the base screen's WHERE conditions.
TFrmTituloSemRetorno::TFrmTituloSemRetorno(QWidget* parent)
    : TFrmBaixaManualRetorno(QStringLiteral(" AND\n"
                                            "      T.QUADRA IS NULL AND\n"
                                            "      T.LOTE IS NULL AND\n"
                                            "      (T.IMPORTADO IS NULL OR T.IMPORTADO = '0')"),
                             QStringLiteral("Baixar"),
                             QStringLiteral("Baixa realizada com sucesso!"), parent)
{
    setObjectName(QStringLiteral("FrmTituloSemRetorno"));
    setWindowTitle(QStringLiteral("Titulos não localizado no Retorno Bancário"));
    PesquisarAoAbrir();
}
