// The server's error texts as the user reads them, whatever the MySQL
// driver made of their accents.
#include "data/ZfErroBanco.h"

#include <QTest>

// Checks how error texts come back to normal once the driver has read their UTF-8 bytes as
// Latin-1.
class TstErroBanco : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textoDoServidor_data();
    void textoDoServidor();
    void textoDoErroUsaOTextoDoServidor();
};

namespace {

// The UTF-8 bytes of the text read one byte per character, as the driver does.
QString LidoComoLatin1(const QString& texto)
{
    // Turns each UTF-8 byte into its own character, so "ç" (two bytes in UTF-8) becomes two wrong
    // characters, the same damage the driver does.
    return QString::fromLatin1(texto.toUtf8());
}

} // namespace

// Covers damaged text, text already right, plain ASCII, characters outside Latin-1 and a null
// string. Only the first two rows expect a change.
void TstErroBanco::textoDoServidor_data()
{
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("esperado");
    const QString trigger = QStringLiteral("Baixa não permitida: parcela forçada à situação 2");
    const QString duplicado =
        QStringLiteral("Duplicate entry 'Conceição' for key 'UK_CLIENTE_NOME'");
    QTest::newRow("mensagem de trigger lida como Latin-1") << LidoComoLatin1(trigger) << trigger;
    QTest::newRow("mensagem do servidor com o valor acentuado")
        << LidoComoLatin1(duplicado) << duplicado;
    QTest::newRow("já lida certo") << trigger << trigger;
    QTest::newRow("só ASCII") << QStringLiteral("Deadlock found")
                              << QStringLiteral("Deadlock found");
    // "€" cannot come from reading bytes as Latin-1, so the text must come back as it went in.
    QTest::newRow("fora do Latin-1") << QStringLiteral("falha € ç") << QStringLiteral("falha € ç");
    QTest::newRow("vazia") << QString() << QString();
}

void TstErroBanco::textoDoServidor()
{
    QFETCH(QString, lido);
    QFETCH(QString, esperado);
    QCOMPARE(fuTextoDoServidor(lido), esperado);
}

void TstErroBanco::textoDoErroUsaOTextoDoServidor()
{
    // The driver text is ASCII and the database text is the damaged one, so the repair has to act
    // on the server's part.
    const QSqlError erro(QStringLiteral("QMYSQL: Unable to execute statement"),
                         LidoComoLatin1(QStringLiteral("falha forçada")), QSqlError::StatementError,
                         QStringLiteral("1644"));
    QCOMPARE(fuTextoErroBanco(erro), QStringLiteral("falha forçada"));
    // The exception built from the repaired text must report it unchanged through TextoBanco.
    QCOMPARE(EZfErroBanco(fuTextoErroBanco(erro), erro).TextoBanco(),
             QStringLiteral("falha forçada"));
}

QTEST_GUILESS_MAIN(TstErroBanco)
#include "tst_erro_banco.moc"
