/*
 * Gives reports printed from a record screen two things: the screen's statement and parameter
 * values, and a page header from the current establishment. DefineSQLImpressao installs the
 * derived statement and copies matching parameter values. Prepara remembers the first SQL it
 * prepares and puts it back on later runs. MontaCabecalho reads the establishment row that Prepara
 * opened.
 */
#include "reports/UZfQuickRep.h"

#include "data/DMPrincipal.h"
#include "data/ZfField.h"
#include "data/ZfQuery.h"

#include <QImage>

TZfQuickRep::TZfQuickRep(QObject* dono) : TZfRelatorio(dono)
{
    QuConfiguracao = new TZfQuery(this);
    QuConfiguracao->setObjectName(QStringLiteral("QuConfiguracao"));
    // Only the row flagged ESTABELECIMENTO_ATUAL = '1' is read. CONCAT_WS skips a NULL city, so
    // CIDADE_HORA then holds just the time.
    QuConfiguracao->SetSQL(
        QStringLiteral("SELECT DATE_FORMAT(NOW(), '%d/%m/%Y %H:%i:%s') AS HORA,\n"
                       "       CONCAT_WS(', ', P.CIDADE, DATE_FORMAT(NOW(), '%d/%m/%Y %H:%i:%s')) "
                       "AS CIDADE_HORA,\n"
                       "       P.*\n"
                       "FROM ESTABELECIMENTOS P\n"
                       "WHERE P.ESTABELECIMENTO_ATUAL = '1'"));
    QuConfiguracao->Loaded();
}

void TZfQuickRep::DefineSQLImpressao(const QString& sqlTela, TZfQuery& parametros)
{
    ppSQL = SQLDoRelatorio(sqlTela);
    DefineSQL(ppSQL);
    // Values go only to parameters of the same name in the report's statement. Screen parameters
    // without a match are dropped, and report parameters without a match keep whatever value they
    // had.
    for (int i = 0; i < parametros.ParamCount(); ++i) {
        const TZfParam& p = parametros.Params(i);
        if (TZfParam* destino = Query()->FindParam(p.Name()))
            destino->SetValue(p.Value());
    }
    // Clearing this makes the next Prepara take the newly defined statement as its baseline.
    ppSQL_Preview.clear();
}

void TZfQuickRep::Prepara(const QString& condicao, const TRelPeriodo& periodo)
{
    // After the first run, any change made to the design SQL is undone by defining ppSQL_Preview
    // again.
    if (ppSQL_Preview.isEmpty())
        ppSQL_Preview = SQLDesign();
    else if (SQLDesign() != ppSQL_Preview)
        DefineSQL(ppSQL_Preview);
    // The establishment query is opened on the first Prepara and left active afterwards.
    if (!QuConfiguracao->Active())
        AbreQuery(*QuConfiguracao, QStringLiteral("ESTABELECIMENTOS"));
    TZfRelatorio::Prepara(condicao, periodo);
}

TRelCabecalho TZfQuickRep::MontaCabecalho() const
{
    TRelCabecalho cabecalho;
    cabecalho.Titulo = Definicao().Titulo;
    cabecalho.Subtitulo = Definicao().Subtitulo;
    if (!QuConfiguracao->IsEmpty()) {
        cabecalho.Nome = QuConfiguracao->FieldByName(QStringLiteral("ESTABELECIMENTO")).AsString();
        cabecalho.DataHora = QuConfiguracao->FieldByName(QStringLiteral("CIDADE_HORA")).AsString();
        const QVariant logo = QuConfiguracao->FieldByName(QStringLiteral("LOGOMARCA")).Value();
        if (!logo.isNull())
            cabecalho.Logo = QImage::fromData(logo.toByteArray());
    }
    // Without an establishment row, or with an empty CIDADE_HORA, the header falls back to the
    // print time.
    if (cabecalho.DataHora.isEmpty())
        cabecalho.DataHora = DataHoraImpressao();
    return cabecalho;
}
