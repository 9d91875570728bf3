#pragma once

#include "data/ZfFormato.h"

#include <QLineEdit>

class TZfDataLink;
class TZfField;
class TZfQuery;

// Single-line edit bound to a field. The field's edit mask (Windows style,
// see ZfFormato) becomes the input mask; with ";0" the literals are not
// stored. Each change the user types is written into the field at once.
class TZfDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TZfDBEdit(QWidget* parent = nullptr);

    void SetDataField(TZfQuery* query, const QString& campo);
    TZfDataLink& DataLink() const { return *m_link; }
    // Shows the field's current value again (mask included).
    virtual void Mostra();

protected:
    // The text as it is stored in the field (without literals when the mask says so).
    virtual QString TextoParaGravar() const;
    void AplicaMascara(const QString& mascaraWindows);
    void Grava();

    TZfDataLink* m_link;
    QString m_mascara;
    ZfFormato::TMascara m_mascaraQt;
};
