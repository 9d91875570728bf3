/*
 * Lists clients in portrait with six columns and a closing count. The constructor sets the layout;
 * SQLDoRelatorio wraps the client screen's statement as derived table X, keeps the rows of the
 * :ID_EMPRESA company and sorts them by name.
 */
#include "reports/URelClientes.h"

TRelClientes::TRelClientes(QObject* dono) : TZfQuickRep(dono)
{
    setObjectName(QStringLiteral("RelClientes"));
    TRelDefinicao& d = Layout();
    d.Titulo = QStringLiteral("Relação de Clientes");
    d.Orientacao = QPageLayout::Portrait;
    d.Colunas = {
        {QStringLiteral("Código"), QStringLiteral("ID"), 6, Qt::AlignRight, {}, false},
        {QStringLiteral("Nome"), QStringLiteral("NOME"), 28, Qt::AlignLeft, {}, false},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CPF_CNPJ"), 13, Qt::AlignLeft, {}, false},
        {QStringLiteral("Celular"), QStringLiteral("CELULAR"), 11, Qt::AlignLeft, {}, false},
        {QStringLiteral("Email"), QStringLiteral("EMAIL"), 24, Qt::AlignLeft, {}, false},
        {QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 14, Qt::AlignLeft, {}, false},
    };
    d.Resumo = {{QStringLiteral("Total de Clientes:"),
                 TRelAgregado::Contagem,
                 {},
                 QStringLiteral("###,##0"),
                 {}}};
}

// The screen's rows, of the signed-in user's company only, by name.
QString TRelClientes::SQLDoRelatorio(const QString& sqlTela) const
{
    // sqlTela must expose ID_EMPRESA and the six listed columns under these names, or the outer
    // SELECT fails.
    return QStringLiteral("SELECT X.ID, X.NOME, X.CPF_CNPJ, X.CELULAR, X.EMAIL, X.CIDADE\n"
                          "FROM (") +
           sqlTela +
           QStringLiteral(") X\n"
                          "WHERE X.ID_EMPRESA = :ID_EMPRESA\n"
                          "ORDER BY X.NOME");
}
