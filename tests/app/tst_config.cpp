/*
 * Checks the text cipher, the INI reader, the INI file-name rule and password hashing through
 * their public functions, with no database. The cipher slots fix the output shape (a leading pair,
 * then two uppercase hex digits per input character), round trips including lowercase input, odd
 * lengths, rejected input and the key taken from the GLEBRANO_CHAVE_CIFRA environment variable.
 * The INI slots write small files into temporary directories and read them back. chaveConfigurada
 * sets and then unsets that variable, so the slots after it use the default key again.
 */
#include "base/ZfCrypt.h"
#include "base/ZfException.h"
#include "base/ZfFileManagerINI.h"
#include "base/ZfSenha.h"

#include <QTemporaryDir>
#include <QTest>

class TstConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cifraIdaEVolta_data();
    void cifraIdaEVolta();
    void cifraFormato();
    void cifraVoltaAoInicioDaChave();
    void decifraComprimentosImpares();
    void decifraInvalida_data();
    void decifraInvalida();
    void modoDesconhecido();
    void chaveConfigurada();
    void iniIgnoraCaixaEUsaPadrao();
    void iniComLinhaLongaDemais_data();
    void iniComLinhaLongaDemais();
    void nomeArquivoIni();
    void senhaHashELegada();
};

void TstConfig::cifraIdaEVolta_data()
{
    // All rows stay within Latin-1, and each character must still come out as exactly two cipher
    // characters.
    QTest::addColumn<QString>("texto");
    QTest::newRow("um caractere") << QStringLiteral("a");
    QTest::newRow("senha") << QStringLiteral("SENHA123");
    QTest::newRow("acentos") << QStringLiteral("ção ÁÉÍ ü ñ");
    QTest::newRow("servidor") << QStringLiteral("192.168.0.10");
    QTest::newRow("bytes altos") << QStringLiteral("\u00fe\u00ff\u00fe\u00a0");
}

void TstConfig::cifraIdaEVolta()
{
    QFETCH(QString, texto);
    const QString cifra = CriptografaTexto(texto);
    // For "SENHA123", 8 characters give 2 + 2 × 8 = 18 cipher characters.
    QCOMPARE(cifra.size(), 2 + 2 * texto.size());
    QCOMPARE(DescriptografaTexto(cifra), texto);
    // Decryption accepts lowercase hex digits as well as the uppercase ones encryption writes.
    QCOMPARE(DescriptografaTexto(cifra.toLower()), texto);
}

void TstConfig::cifraFormato()
{
    // Empty text encrypts to an empty string, not to a bare leading pair.
    QCOMPARE(CriptografaTexto(QString()), QString());
    const QString cifra = CriptografaTexto(QStringLiteral("x"));
    QCOMPARE(cifra.size(), 4);
    QVERIFY(cifra.startsWith(QLatin1String("00")));
    // With the default key, the same input always gives the same cipher.
    QCOMPARE(CriptografaTexto(QStringLiteral("x")), cifra);
    QCOMPARE(cifra, cifra.toUpper());
}

void TstConfig::cifraVoltaAoInicioDaChave()
{
    // With an offset equal on both sides, the 102nd character reuses the
    // first key letter: identical leading runs give identical cipher bytes.
    const QString texto = QString(150, QLatin1Char('A'));
    const QString cifra = CriptografaTexto(texto);
    QCOMPARE(DescriptografaTexto(cifra), texto);
    // The C sits at position 102, the first position past the key's wrap, so a slip at the wrap
    // would change this round trip.
    const QString longo = QString(101, QLatin1Char('B')) + QStringLiteral("C");
    QCOMPARE(DescriptografaTexto(CriptografaTexto(longo)), longo);
}

void TstConfig::decifraComprimentosImpares()
{
    const QString cifra = CriptografaTexto(QStringLiteral("AB"));
    // A trailing lone digit is ignored: seven characters decode as the first six would.
    QCOMPARE(DescriptografaTexto(cifra + QStringLiteral("7")), QStringLiteral("AB"));
    // Three characters, the leading pair and one digit, still give a one-character result.
    QCOMPARE(DescriptografaTexto(cifra.left(3)).size(), 1);
}

void TstConfig::decifraInvalida_data()
{
    // Each row must throw EZfErro: under four characters, a pair that is not hex, and a leading
    // pair that is not hex.
    QTest::addColumn<QString>("cifra");
    QTest::newRow("curta") << QStringLiteral("00");
    QTest::newRow("nao hexadecimal") << QStringLiteral("00ZZ");
    QTest::newRow("deslocamento invalido") << QStringLiteral("G0AB");
}

void TstConfig::decifraInvalida()
{
    QFETCH(QString, cifra);
    QVERIFY_THROWS_EXCEPTION(EZfErro, DescriptografaTexto(cifra));
}

void TstConfig::modoDesconhecido()
{
    // Modes "c" and "X" both give an empty string rather than an exception.
    QCOMPARE(ProcessaCriptografia(QStringLiteral("c"), QStringLiteral("abc")), QString());
    QCOMPARE(ProcessaCriptografia(QStringLiteral("X"), QStringLiteral("abc")), QString());
}

void TstConfig::chaveConfigurada()
{
    const QString padrao = CriptografaTexto(QStringLiteral("segredo"));
    // A 101-character key, the key length the wrap test relies on, is accepted and changes the
    // cipher while the round trip still holds.
    qputenv("GLEBRANO_CHAVE_CIFRA", QByteArray(101, 'Q'));
    const QString outra = CriptografaTexto(QStringLiteral("segredo"));
    QCOMPARE(DescriptografaTexto(outra), QStringLiteral("segredo"));
    QVERIFY(outra != padrao);
    // A key that is too short makes encryption throw instead of falling back to the default.
    qputenv("GLEBRANO_CHAVE_CIFRA", "CURTA");
    QVERIFY_THROWS_EXCEPTION(EZfErro, CriptografaTexto(QStringLiteral("x")));
    // With the variable unset, the default key is back and the first result is reproduced exactly.
    qunsetenv("GLEBRANO_CHAVE_CIFRA");
    QCOMPARE(CriptografaTexto(QStringLiteral("segredo")), padrao);
}

void TstConfig::iniComLinhaLongaDemais_data()
{
    QTest::addColumn<int>("tamanhoValor");
    QTest::addColumn<bool>("recusado");
    // "SENHA=" and the value: 199 characters is the longest line read whole.
    QTest::newRow("no limite") << 193 << false;
    QTest::newRow("um a mais") << 194 << true;
    // 242 is 2 + 2 × 120, the length of a 120-character password after encryption; with "SENHA="
    // the line has 248 characters.
    QTest::newRow("senha longa cifrada") << 242 << true;
}

void TstConfig::iniComLinhaLongaDemais()
{
    QFETCH(int, tamanhoValor);
    QFETCH(bool, recusado);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sistema.ini"));
    const QByteArray valor(tamanhoValor, 'A');
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // CRLF endings and a key after SENHA put the long line in the middle of the section.
    f.write("[CONEXAO]\r\nDRIVERNAME=MYSQL\r\nSENHA=" + valor + "\r\nSERVER=local\r\n");
    f.close();
    try {
        const QString lido = LerValorINI(TTipoValorINI::Texto, QStringLiteral("CONEXAO"),
                                         QStringLiteral("SENHA"), arquivo, QString())
                                 .toString();
        QVERIFY(!recusado);
        QCOMPARE(lido, QString::fromLatin1(valor));
    } catch (const EZfErro& erro) {
        QVERIFY2(recusado, qPrintable(erro.Mensagem()));
        // The message gives the whole line length, value plus the six characters of "SENHA=", so
        // 200 for the 194 row.
        QCOMPARE(erro.Mensagem(),
                 QStringLiteral("O arquivo de configuração sistema.ini tem na chave SENHA da seção "
                                "[CONEXAO] uma linha de %1 caracteres; o limite é 199. Use um "
                                "valor mais curto.")
                     .arg(tamanhoValor + 6));
    }
}

void TstConfig::iniIgnoraCaixaEUsaPadrao()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sistema.ini"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file writes section and key names in mixed and lower case; lookups in any case must find
    // them.
    f.write("[Conexao]\nDriverName=MYSQL\nporta=3306\n[CONFIGURACOES]\nSkinName=Azul\n");
    f.close();

    const auto texto = [&](const char* secao, const char* chave) {
        return LerValorINI(TTipoValorINI::Texto, QString::fromLatin1(secao),
                           QString::fromLatin1(chave), arquivo, QStringLiteral("padrao"))
            .toString();
    };
    QCOMPARE(texto("CONEXAO", "DRIVERNAME"), QStringLiteral("MYSQL"));
    QCOMPARE(texto("conexao", "drivername"), QStringLiteral("MYSQL"));
    // A missing key and a missing section both return the default passed in.
    QCOMPARE(texto("CONEXAO", "SENHA"), QStringLiteral("padrao"));
    QCOMPARE(texto("OUTRA", "DRIVERNAME"), QStringLiteral("padrao"));
    // With TTipoValorINI::Inteiro the same text is returned as a number.
    QCOMPARE(LerValorINI(TTipoValorINI::Inteiro, QStringLiteral("CONEXAO"), QStringLiteral("PORTA"),
                         arquivo, 0)
                 .toInt(),
             3306);
    QCOMPARE(LeIniString(QStringLiteral("configuracoes"), QStringLiteral("skinname"), arquivo),
             QStringLiteral("Azul"));
    // A file that does not exist gives an empty string from LeIniString, not an exception.
    QCOMPARE(LeIniString(QStringLiteral("CONFIGURACOES"), QStringLiteral("SkinName"),
                         pasta.filePath(QStringLiteral("nao-existe.ini"))),
             QString());
}

void TstConfig::nomeArquivoIni()
{
    QCOMPARE(NomeArquivoINI(QStringLiteral("/x/y.ini")), QStringLiteral("/x/y.ini"));
    // A name of only spaces counts as blank and gives tst_config.ini in the executable's
    // directory.
    const QString padrao = NomeArquivoINI(QStringLiteral("  "));
    QCOMPARE(padrao, QCoreApplication::applicationDirPath() + QStringLiteral("/tst_config.ini"));
}

void TstConfig::senhaHashELegada()
{
    const QString hash = fuGeraHashSenha(QStringLiteral("Abc123"));
    QVERIFY(fuSenhaEhHash(hash));
    QVERIFY(!hash.contains(QLatin1String("Abc123")));
    QVERIFY(fuConfereSenha(QStringLiteral("Abc123"), hash));
    QVERIFY(!fuConfereSenha(QStringLiteral("ABC123"), hash));
    // Two hashes of one password differ, so hashes cannot be compared with each other; only
    // fuConfereSenha can check them.
    QVERIFY(hash != fuGeraHashSenha(QStringLiteral("Abc123")));

    // A password stored with the reversible cipher is still accepted by fuConfereSenha.
    const QString legada = CriptografaTexto(QStringLiteral("SENHA"));
    QVERIFY(fuConfereSenha(QStringLiteral("SENHA"), legada));
    QVERIFY(!fuConfereSenha(QStringLiteral("SENHA1"), legada));
    // An empty password against a stored value, or any password against an empty one, is refused.
    QVERIFY(!fuConfereSenha(QString(), legada));
    QVERIFY(!fuConfereSenha(QStringLiteral("x"), QString()));
}

QTEST_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
