#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The schema follows the rules of a Galera cluster, so the program runs on one unchanged: every
// table has a primary key (rows without one replicate unreliably, and the nodes refuse to create
// such a table) and every table is InnoDB (rows of other engines do not replicate at all).
class TstEsquemaCluster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void esquemaDoProgramaSegueAsRegras();
    void tabelaForaDasRegrasEhApontada();
};

namespace {

const QString Banco = QStringLiteral("tst_esquema_cluster");

// "TABLE: reason" for each table of the database that breaks a rule of the cluster.
QStringList ForaDasRegras(const QString& banco)
{
    QSqlQuery query(DMPrincipal->ConGeral());
    query.prepare(QStringLiteral(
        "SELECT CONCAT(T.TABLE_NAME, ': ', "
        "  IF(T.ENGINE <> 'InnoDB', CONCAT('engine ', T.ENGINE), 'sem chave primária')) "
        "FROM information_schema.TABLES T "
        "WHERE T.TABLE_SCHEMA = ? AND T.TABLE_TYPE = 'BASE TABLE' AND "
        "  (T.ENGINE <> 'InnoDB' OR NOT EXISTS ("
        "    SELECT 1 FROM information_schema.TABLE_CONSTRAINTS C "
        "    WHERE C.TABLE_SCHEMA = T.TABLE_SCHEMA AND C.TABLE_NAME = T.TABLE_NAME "
        "      AND C.CONSTRAINT_TYPE = 'PRIMARY KEY')) "
        "ORDER BY T.TABLE_NAME"));
    query.addBindValue(banco);
    if (!query.exec())
        throw EZfErro(query.lastError().text());
    QStringList tabelas;
    while (query.next())
        tabelas << query.value(0).toString();
    return tabelas;
}

void Executa(const QString& sql)
{
    QSqlQuery query(DMPrincipal->ConGeral());
    if (!query.exec(sql))
        throw EZfErro(sql + QStringLiteral(": ") + query.lastError().text());
}

} // namespace

void TstEsquemaCluster::initTestCase()
{
    TestDatabase::Prepara(Banco, true);
}

void TstEsquemaCluster::esquemaDoProgramaSegueAsRegras()
{
    const int tabelas =
        fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                             "WHERE TABLE_SCHEMA = DATABASE() AND "
                                             "TABLE_TYPE = 'BASE TABLE'"))
            .toInt();
    QVERIFY(tabelas > 20);
    QCOMPARE(ForaDasRegras(Banco), QStringList());
}

void TstEsquemaCluster::tabelaForaDasRegrasEhApontada()
{
    const QString outro = Banco + QStringLiteral("_fora");
    Executa(QStringLiteral("DROP DATABASE IF EXISTS ") + outro);
    Executa(QStringLiteral("CREATE DATABASE ") + outro);
    Executa(QStringLiteral("CREATE TABLE %1.SEM_CHAVE (A INT) ENGINE=InnoDB").arg(outro));
    Executa(
        QStringLiteral("CREATE TABLE %1.OUTRO_MOTOR (A INT PRIMARY KEY) ENGINE=MyISAM").arg(outro));
    Executa(QStringLiteral("CREATE TABLE %1.CERTA (A INT PRIMARY KEY) ENGINE=InnoDB").arg(outro));
    QCOMPARE(ForaDasRegras(outro), (QStringList{QStringLiteral("OUTRO_MOTOR: engine MyISAM"),
                                                QStringLiteral("SEM_CHAVE: sem chave primária")}));
    Executa(QStringLiteral("DROP DATABASE ") + outro);
}

QTEST_GUILESS_MAIN(TstEsquemaCluster)
#include "tst_esquema_cluster.moc"
