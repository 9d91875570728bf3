#include "reports/ZfRelatorioArquivo.h"

#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "reports/RelPlanilha.h"
#include "reports/ZfCatalogoRelatorios.h"
#include "reports/ZfRelatorio.h"

#include <QSqlQuery>

void DefineUsuarioRelatorio(const QString& login)
{
    QSqlQuery usuario(DMPrincipal->ConGeral());
    usuario.prepare(QStringLiteral("SELECT ID, LOGIN, NOME, EMAIL, ID_EMPRESA\n"
                                   "  FROM USUARIO\n"
                                   "WHERE LOGIN=:LOGIN"));
    usuario.bindValue(QStringLiteral(":LOGIN"), login);
    fuExecutaPreparada(usuario);
    if (!usuario.next())
        throw EZfErro(QStringLiteral("Usuário %1 não encontrado.").arg(login));
    if (usuario.value(4).toInt() <= 0)
        throw EZfErro(
            QStringLiteral("Usuário não possui empresa cadastrada. Contate o responsável de T.I!"));
    UsuarioLogado.Id = usuario.value(0).toInt();
    UsuarioLogado.Login = usuario.value(1).toString();
    UsuarioLogado.Nome = usuario.value(2).toString();
    UsuarioLogado.Email = usuario.value(3).toString();
    UsuarioLogado.IdEmpresa = usuario.value(4).toInt();
}

void GeraRelatorioArquivo(const TPedidoRelatorio& pedido, const TRelProgresso& progresso)
{
    const QString saida = pedido.Saida.toLower();
    const bool pdf = saida.endsWith(QStringLiteral(".pdf"));
    if (!pdf && !saida.endsWith(QStringLiteral(".xlsx")))
        throw EZfErro(QStringLiteral("O arquivo de saída deve terminar em .pdf ou .xlsx."));
    std::unique_ptr<TZfRelatorio> relatorio = CriaRelatorio(pedido.Classe);
    std::unique_ptr<TFrmFiltroRelatorio> filtro = relatorio->CriaFiltro(nullptr);
    if (!filtro && (!pedido.Filtros.isEmpty() || pedido.Inicio.isValid()))
        throw EZfErro(QStringLiteral("O relatório %1 não tem filtros.").arg(pedido.Classe));
    if (filtro) {
        filtro->PreencheFiltros(pedido.Filtros);
        if (pedido.Inicio.isValid())
            filtro->PreenchePeriodo(pedido.Inicio, pedido.Fim);
        relatorio->Prepara(filtro->Condicao(), filtro->Periodo());
    } else {
        relatorio->Prepara();
    }
    if (pdf)
        relatorio->GravaPDF(pedido.Saida, progresso);
    else
        GravaRelatorioXlsx(*relatorio, pedido.Saida);
}
