#pragma once

#include "forms/ZfEditNumerico.h"

class TZfDataLink;
class TZfQuery;
class TZfVerificacaoSaida;

// Number or currency edit bound to a numeric field: the field's display
// format ("###,##0.00") while it does not have the focus, the plain value
// while it is edited. A typed number (or an emptied edit) is written at
// once; leaving with something that is not a number shows "Número
// inválido!" and brings the focus back. The integer digits the user can
// type are those the field's column holds.
class TZfDBNumero : public TZfEditNumerico
{
    Q_OBJECT

public:
    explicit TZfDBNumero(QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    TZfDataLink& DataLink() const { return *m_link; }
    void Mostra();

protected:
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    void Grava();

    TZfDataLink* m_link;
    TZfVerificacaoSaida* m_verificacao;
};
