#pragma once

#include "forms/ZfDateEdit.h"

class TZfDataLink;
class TZfQuery;
class TZfVerificacaoSaida;

// Date edit (dd/mm/yyyy, calendar button, empty allowed) bound to a date
// field. A complete date or an emptied edit is written at once; a partly
// typed date is kept on screen and, when the user leaves it, shown as
// "Data inválida!" with the focus brought back.
class TZfDBDateEdit : public TZfDateEdit
{
    Q_OBJECT

public:
    explicit TZfDBDateEdit(QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    TZfDataLink& DataLink() const { return *m_link; }
    void Mostra();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Grava();

    TZfDataLink* m_link;
    TZfVerificacaoSaida* m_verificacao;
};
