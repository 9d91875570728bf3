#include "forms/ZfVinculoCampo.h"

#include "data/ZfQuery.h"
#include "forms/ZfErrorDisplay.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace {

constexpr const char* PropriedadeQuery = "ZfQuery";
constexpr const char* PropriedadeCampo = "ZfCampo";

void MostraCampo(QLineEdit& edit)
{
    TZfQuery* query = QueryVinculada(&edit);
    TZfField* campo = query && query->Active() && query->RecNo() > 0
                          ? query->FindField(CampoVinculado(&edit))
                          : nullptr;
    const QString texto = campo ? campo->AsString() : QString();
    if (edit.text() != texto)
        edit.setText(texto);
}

} // namespace

void VinculaCampo(QWidget* controle, TZfQuery* query, const QString& campo)
{
    controle->setProperty(PropriedadeQuery, QVariant::fromValue<QObject*>(query));
    controle->setProperty(PropriedadeCampo, campo);
}

TZfQuery* QueryVinculada(const QObject* controle)
{
    return controle
               ? qobject_cast<TZfQuery*>(controle->property(PropriedadeQuery).value<QObject*>())
               : nullptr;
}

QString CampoVinculado(const QObject* controle)
{
    return controle ? controle->property(PropriedadeCampo).toString() : QString();
}

QWidget* ControleDoCampo(QWidget* janela, const TZfQuery* query, const QString& campo)
{
    if (!janela || !query)
        return nullptr;
    for (QWidget* controle : janela->findChildren<QWidget*>())
        if (QueryVinculada(controle) == query &&
            CampoVinculado(controle).compare(campo, Qt::CaseInsensitive) == 0)
            return controle;
    return nullptr;
}

void VinculaLineEdit(QLineEdit* edit, TZfQuery* query, const QString& campo)
{
    VinculaCampo(edit, query, campo);
    const QPointer<QLineEdit> guarda(edit);
    const auto mostra = [guarda] {
        if (guarda)
            MostraCampo(*guarda);
    };
    QObject::connect(query, &TZfQuery::AfterScroll, edit, mostra);
    QObject::connect(query, &TZfQuery::DataSetChanged, edit, mostra);
    QObject::connect(query, &TZfQuery::AfterOpen, edit, mostra);
    QObject::connect(query, &TZfQuery::AfterClose, edit, mostra);
    QObject::connect(query, &TZfQuery::FieldChanged, edit, [guarda, campo](TZfField* mudou) {
        if (guarda && mudou && mudou->FieldName().compare(campo, Qt::CaseInsensitive) == 0)
            MostraCampo(*guarda);
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [guarda, query, campo](const QString& texto) {
                         const bool gravou = ExecutaAcao([&] {
                             query->EditaSeNecessario();
                             query->FieldByName(campo).SetAsString(texto);
                         });
                         if (!gravou && guarda)
                             MostraCampo(*guarda);
                     });
    MostraCampo(*edit);
}

void ReleCamposVinculados(QWidget* janela)
{
    if (!janela)
        return;
    for (QLineEdit* edit : janela->findChildren<QLineEdit*>())
        if (QueryVinculada(edit))
            MostraCampo(*edit);
}
