#pragma once

#include <QObject>

class TZfQuery;

// Data module of the title query: the installments with their lot, client
// and situation (read only) and the situations offered by its filter. Owns
// its queries; created and freed by the screen.
class TDmConTitulos : public QObject
{
    Q_OBJECT

public:
    explicit TDmConTitulos(QObject* owner = nullptr);

    TZfQuery* QuTitulos = nullptr;
    TZfQuery* QuTituloSituacao = nullptr;
};
