#include "app/ZfLogin.h"
#include "base/ZfException.h"
#include "base/ZfSenha.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfAuditoria.h"
#include "data/ZfBloqueioAcesso.h"
#include "tests/support/TestDatabase.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

// Wrong passwords are counted per login in the database: two workstations
// (two connections) share the count, the fifth wrong one locks the login for
// fifteen minutes, and the right password works again once they have passed.
class TstAcesso : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void bloqueiaEntreEstacoes();
    void senhaCertaZeraAsFalhas();
    void falhasAntigasNaoContam();

private:
    // Signs in on the station's connection.
    bool Entra(TDMPrincipal* estacao, const QString& senha);
    static int Auditadas(const QString& operacao);

    TDMPrincipal* m_estacaoA = nullptr;
    TDMPrincipal* m_estacaoB = nullptr;
};

namespace {
const QString Banco = QStringLiteral("tst_acesso");
const QString Login = QStringLiteral("DEMO");
const QString Certa = QStringLiteral("CERTA1");
} // namespace

void TstAcesso::initTestCase()
{
    TestDatabase::Prepara(Banco, true);
    m_estacaoA = DMPrincipal;
    m_estacaoB = new TDMPrincipal(this);
    m_estacaoB->Conecta(TestDatabase::Conexao(Banco));
    QSqlQuery senha =
        fuPreparaComando(QStringLiteral("UPDATE USUARIO SET SENHA = ? WHERE LOGIN = ?"));
    senha.addBindValue(fuGeraHashSenha(Certa));
    senha.addBindValue(Login);
    fuExecutaPreparada(senha);
}

void TstAcesso::init()
{
    DMPrincipal = m_estacaoA;
    ExecutaSQL(QStringLiteral("DELETE FROM LOGIN_BLOQUEIO"));
}

void TstAcesso::cleanupTestCase()
{
    DMPrincipal = m_estacaoA;
}

bool TstAcesso::Entra(TDMPrincipal* estacao, const QString& senha)
{
    DMPrincipal = estacao;
    const auto volta = qScopeGuard([this] { DMPrincipal = m_estacaoA; });
    return VerificaLogin(Login, senha);
}

int TstAcesso::Auditadas(const QString& operacao)
{
    QSqlQuery conta = fuPreparaComando(
        QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE LOGIN = ? AND OPERACAO = ?"));
    conta.addBindValue(Login);
    conta.addBindValue(operacao);
    fuExecutaPreparada(conta);
    conta.next();
    return conta.value(0).toInt();
}

void TstAcesso::bloqueiaEntreEstacoes()
{
    const int erradasAntes = Auditadas(OperacaoAuditoria::SenhaIncorreta);
    // Four wrong passwords, from two stations.
    for (TDMPrincipal* estacao : {m_estacaoA, m_estacaoB, m_estacaoA, m_estacaoB})
        QVERIFY(!Entra(estacao, QStringLiteral("ERRADA")));
    // The fifth locks the login and says until when.
    try {
        Entra(m_estacaoA, QStringLiteral("ERRADA"));
        QFAIL("a quinta senha errada não bloqueou o login");
    } catch (const EZfErro& erro) {
        QVERIFY2(erro.Mensagem().startsWith(QStringLiteral("O login DEMO está bloqueado até ")),
                 erro.what());
        QVERIFY2(erro.Mensagem().contains(QStringLiteral("por excesso de tentativas")),
                 erro.what());
    }
    // Locked on the other station too, even with the right password.
    QVERIFY_THROWS_EXCEPTION(EZfErro, Entra(m_estacaoB, Certa));
    QCOMPARE(Auditadas(OperacaoAuditoria::SenhaIncorreta), erradasAntes + 5);
    QCOMPARE(Auditadas(OperacaoAuditoria::LoginBloqueado), 1);
    QCOMPARE(Auditadas(OperacaoAuditoria::AcessoRecusado), 1);
    const QVariant minutos = fuGetFieldSelectRaise(
        QStringLiteral("SELECT TIMESTAMPDIFF(SECOND, NOW(), BLOQUEADO_ATE) FROM LOGIN_BLOQUEIO "
                       "WHERE LOGIN = 'DEMO'"));
    QVERIFY2(minutos.toInt() > 14 * 60 && minutos.toInt() <= 15 * 60,
             qPrintable(minutos.toString()));

    // Fifteen minutes later (the lock moved into the past), the right password works.
    ExecutaSQL(
        QStringLiteral("UPDATE LOGIN_BLOQUEIO SET BLOQUEADO_ATE = NOW() - INTERVAL 1 SECOND"));
    UsuarioLogado = TUsuarioLogado();
    QVERIFY(Entra(m_estacaoB, Certa));
    QCOMPARE(UsuarioLogado.Login, Login);
}

void TstAcesso::senhaCertaZeraAsFalhas()
{
    for (int i = 0; i < TentativasAcesso - 1; ++i)
        QVERIFY(!Entra(m_estacaoA, QStringLiteral("ERRADA")));
    QVERIFY(Entra(m_estacaoB, Certa));
    for (int i = 0; i < TentativasAcesso - 1; ++i)
        QVERIFY(!Entra(m_estacaoB, QStringLiteral("ERRADA")));
    QVERIFY(Entra(m_estacaoA, Certa));
}

void TstAcesso::falhasAntigasNaoContam()
{
    for (int i = 0; i < TentativasAcesso - 1; ++i)
        QVERIFY(!Entra(m_estacaoA, QStringLiteral("ERRADA")));
    // The first of them is now more than fifteen minutes old: counting starts again.
    ExecutaSQL(
        QStringLiteral("UPDATE LOGIN_BLOQUEIO SET FALHAS_DESDE = NOW() - INTERVAL 16 MINUTE"));
    QVERIFY(!Entra(m_estacaoB, QStringLiteral("ERRADA")));
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT FALHAS FROM LOGIN_BLOQUEIO")).toInt(), 1);
    QVERIFY(Entra(m_estacaoA, Certa));
}

QTEST_GUILESS_MAIN(TstAcesso)
#include "tst_acesso.moc"
