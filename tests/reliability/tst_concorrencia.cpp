#include "data/DMPrincipal.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

// Several workstations at once: eight processes draw table keys from the key generator at the
// same moment. No key may repeat, none may be lost (the keys issued are exactly the next 1 600
// values) and every process ends without error. The servers are GLEBRANO_CONCORRENCIA_SERVIDORES
// (unix sockets separated by commas: the nodes of a cluster, the processes spread over them),
// else the test server.
class TstConcorrencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chavesNuncaRepetemNemSePerdem();
};

namespace {

const QString Banco = QStringLiteral("tst_concorrencia");
const QString Tabela = QStringLiteral("TESTE_CONCORRENCIA");
constexpr int Processos = 8;
constexpr int ChavesPorProcesso = 200;

QStringList Servidores()
{
    const QString lista = qEnvironmentVariable("GLEBRANO_CONCORRENCIA_SERVIDORES");
    if (!lista.isEmpty())
        return lista.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return {qEnvironmentVariable("GLEBRANO_TEST_SOCKET")};
}

// Write conflicts the servers resolved by refusing a transaction so far: InnoDB deadlocks, and
// on a cluster the certification failures and the transactions aborted by replication.
qint64 Conflitos()
{
    qint64 total = 0;
    for (const QString& socket : Servidores()) {
        QProcess cliente;
        cliente.start(QStringLiteral("mariadb"),
                      {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                       QStringLiteral("-uroot"), QStringLiteral("-N"), QStringLiteral("-B"),
                       QStringLiteral("-e"),
                       QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ("
                                      "'Innodb_deadlocks', 'wsrep_local_cert_failures', "
                                      "'wsrep_local_bf_aborts')")});
        cliente.waitForFinished(30000);
        for (const QByteArray& linha : cliente.readAllStandardOutput().split('\n'))
            total += linha.split('\t').value(1).toLongLong();
    }
    return total;
}

} // namespace

void TstConcorrencia::initTestCase()
{
    TestDatabase::Prepara(Banco);
    ExecutaSQL(QStringLiteral("INSERT INTO GERADORES (TABELA, ID, TAMANHO) VALUES (") +
               fuQuotedStr(Tabela) + QStringLiteral(", '0000000000', 10)"));
}

void TstConcorrencia::chavesNuncaRepetemNemSePerdem()
{
    const QStringList servidores = Servidores();
    const qint64 conflitosAntes = Conflitos();
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int i = 0; i < Processos; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(GLEBRANO_CONCORRENCIA_CHAVES),
                 {servidores.at(i % servidores.size()), Banco, Tabela,
                  QString::number(ChavesPorProcesso)});
        processos.push_back(std::move(p));
    }
    QStringList chaves;
    QStringList falhas;
    for (auto& p : processos) {
        if (!p->waitForFinished(300000))
            falhas << QStringLiteral("um processo não terminou em 5 minutos");
        else if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            falhas << QString::fromLocal8Bit(p->readAllStandardError()).left(300);
        chaves += QString::fromLatin1(p->readAllStandardOutput())
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    const QSet<QString> distintas(chaves.begin(), chaves.end());
    qInfo("%d processos em %lld servidor(es): %lld chaves sorteadas, %lld repetidas, "
          "%lld conflitos resolvidos pelo servidor, %lld processos com erro",
          Processos, static_cast<long long>(servidores.size()),
          static_cast<long long>(chaves.size()),
          static_cast<long long>(chaves.size() - distintas.size()),
          static_cast<long long>(Conflitos() - conflitosAntes),
          static_cast<long long>(falhas.size()));
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    QCOMPARE(chaves.size(), Processos * ChavesPorProcesso);
    QCOMPARE(distintas.size(), chaves.size());
    for (int valor = 1; valor <= Processos * ChavesPorProcesso; ++valor)
        QVERIFY2(distintas.contains(QString::number(valor).rightJustified(10, QLatin1Char('0'))),
                 qPrintable(QStringLiteral("chave %1 perdida").arg(valor)));
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT ID FROM GERADORES WHERE TABELA = ") +
                                   fuQuotedStr(Tabela))
                 .toString(),
             QStringLiteral("0000001600"));
}

QTEST_GUILESS_MAIN(TstConcorrencia)
#include "tst_concorrencia.moc"
