#pragma once

#include <QObject>

class TZfQuery;

// Data module of the client register: the client query (form query of the
// client screen) and the list of federal states for the state choice. Owns
// its queries; created and freed by the client screen.
class TDmCliente : public QObject
{
    Q_OBJECT

public:
    explicit TDmCliente(QObject* owner = nullptr);

    TZfQuery* QuCliente = nullptr;
    TZfQuery* QuUF = nullptr;

private:
    void ConfiguraQuCliente();
};

// The global reference of the open client screen's data module; cleared when it is freed.
extern TDmCliente* DmCliente;
