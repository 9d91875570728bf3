#pragma once

#include "reports/ZfPainelRecebiveis.h"
#include "reports/ZfRelatorio.h"

// "Painel de Recebíveis" on paper: each chart of the panel with the table of its figures beside
// it, then the contracts that owe most, which are the report's own rows. Landscape; the figures
// are those of the server's date at preparation.
class TRelPainel : public TZfRelatorio
{
    Q_OBJECT

public:
    explicit TRelPainel(QObject* dono = nullptr);

    // The figures printed, read at the last preparation.
    const TPainelRecebiveis& Painel() const { return m_painel; }

protected:
    void AntesAbrir() override;
    void AposAbrir() override;

private:
    TPainelRecebiveis m_painel;
};
