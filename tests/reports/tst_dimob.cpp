// moc cannot parse <concepts>, which the engine's money type brings in.
#ifndef Q_MOC_RUN
#include "banking/ZfArquivoDimob.h"
#include "banking/ZfDimob.h"
#include "banking/ZfInformePagamentos.h"
#endif
#include "base/ZfException.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "forms/ZfFramework.h"
#include "reports/UFrmDeclaranteDimob.h"
#include "reports/UFrmDimob.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>

// The DIMOB of 2025 on a database of its own, read back from the file field
// by field.
//
// Company 1 sold three lots in 2025, in contract-date order:
// - block 2, lot 1, contract "C-77", 15/01/2025, to Maria Souza (CPF), who
//   passed it to Pedro Lima on 01/09/2025: still declared as Maria's, with
//   what both paid in 2025;
// - block 1, lot 1, contract "2025001", 10/03/2025, to João Araújo da Silva
//   (CPF): down payment, two installments paid in 2025 and one in 2026, one
//   cancelled with a stray 2025 payment date;
// - block 1, lot 2, contract "3025001", 20/06/2025, to Construtora Ômega
//   (CNPJ): its last six characters are those of "2025001".
// Block 2, lot 2 was sold in 2024 and transferred in 2025: no sale of 2025.
// Company 2 sold a lot in 2025 that company 1 never declares.
class TstDimob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once: prepares the tst_dimob database and inserts the data every test shares.
    void initTestCase();
    // Runs before every test function and data row, so each starts from the complete declarant
    // data and the valid document of client 1.
    void init();
    void arquivoLidoCampoACampo();
    void vendasDoAno_data();
    void vendasDoAno();
    void compradorComCpfInvalidoImpedeArquivo();
    void problemasDoDeclarante_data();
    void problemasDoDeclarante();
    void retificadoraPelaFerramenta();
    void contratosComSeisCaracteres_data();
    void contratosComSeisCaracteres();
    void textoSemAcentos_data();
    void textoSemAcentos();
    void tela();
    void dadosDoDeclaranteNaTela();

private:
    QByteArray Gera(const TDimob& dimob);
    int RodaFerramenta(const QStringList& argumentos, QString* saida, QString* erro);

    // Holds every file the tests write, the tool's ini included, and is removed with the test
    // object.
    QTemporaryDir m_pasta;
};

namespace {

// The test database, also given to RodaFerramenta so the command-line tool reads the same data.
const QString Banco = QStringLiteral("tst_dimob");

QString Texto(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Field widths of the R01 record, which add up to its 270 bytes:
// 3+14+4+1+10+1+8+2+60+11+120+2+4+20+10.
const std::initializer_list<int> CamposR01 = {3, 14, 4, 1, 10, 1, 8, 2, 60, 11, 120, 2, 4, 20, 10};
// Field widths of each R03 record, adding up to 247 bytes. Index 9 is the amount received in the
// year, which the file test sums.
const std::initializer_list<int> CamposR03 = {3,  14, 4,  5, 14, 60, 6, 8, 14,
                                              14, 1,  60, 8, 4,  20, 2, 10};

// The record cut at the layout's field widths; the widths must add up to the record.
QStringList Campos(const QByteArray& registro, std::initializer_list<int> larguras)
{
    // Cuts in order, so a record shorter than the widths yields short or empty last fields and
    // then fails the size check, as does a longer one: R01's widths need exactly 270 bytes.
    QStringList campos;
    int inicio = 0;
    for (const int largura : larguras) {
        campos << QString::fromLatin1(registro.mid(inicio, largura));
        inicio += largura;
    }
    if (inicio != registro.size())
        throw EZfErro(QStringLiteral("registro de %1 bytes, campos somam %2")
                          .arg(registro.size())
                          .arg(inicio));
    return campos;
}

// Pads with blanks as the file's text fields are padded. leftJustified does not cut, so a text
// longer than the width stays longer and fails the comparison.
QString X(const char* texto, int largura)
{
    return QString::fromLatin1(texto).leftJustified(largura, QLatin1Char(' '));
}

QString Brancos(int largura)
{
    return QString(largura, QLatin1Char(' '));
}

// The records of the file without their CR LF; fails when a line ends otherwise.
QList<QByteArray> Registros(const QByteArray& arquivo)
{
    // Walks from one CR LF to the next: "A\r\nB\r\n" gives A and B, while "A\r\nB" throws on B,
    // and a lone LF stays inside its record.
    QList<QByteArray> registros;
    qsizetype inicio = 0;
    while (inicio < arquivo.size()) {
        const qsizetype fim = arquivo.indexOf("\r\n", inicio);
        if (fim < 0)
            throw EZfErro(QStringLiteral("registro sem CR LF no fim do arquivo"));
        registros << arquivo.mid(inicio, fim - inicio);
        inicio = fim + 2;
    }
    return registros;
}

qint64 ValorSql(const QString& sql, const QString& contrato)
{
    QSqlQuery consulta = fuPreparaComando(sql);
    consulta.bindValue(QStringLiteral(":CONTRATO"), contrato);
    fuExecutaPreparada(consulta);
    // Gives -1 when the contract matches no lot; a NULL value reads as 0.
    return consulta.next() ? consulta.value(0).toLongLong() : -1;
}

// What the company received in 2025 for the contract, in cents, computed here
// on its own: the down payment, and the installments paid (2) or paid by hand
// (5) with a payment date in 2025.
qint64 RecebidoEm2025(const QString& contrato)
{
    // Example for 2025001: the 10 000,00 down payment, 1 000,00 paid (2) in April and 1 010,35
    // paid by hand (5) in May make 1201035 cents. The installment paid in 2026, the open one and
    // the cancelled one (3) with a 2025 date are left out. GREATEST keeps a negative down payment
    // from lowering the sum, and COALESCE takes the installment value when no paid value was
    // recorded.
    return ValorSql(
        QStringLiteral("SELECT ROUND(100 * (GREATEST(COALESCE(L.VALOR_ENTRADA, 0), 0) +\n"
                       "  COALESCE((SELECT SUM(COALESCE(T.VALOR_PAGO, T.VALOR_TITULO))\n"
                       "              FROM TITULO T WHERE T.ID_LOTE = L.ID\n"
                       "               AND T.ID_TITULO_SITUACAO IN (2, 5)\n"
                       "               AND YEAR(T.DATA_BAIXA) = 2025), 0)))\n"
                       "  FROM LOTE L WHERE L.CONTRATO = :CONTRATO"),
        contrato);
}

qint64 ValorCompra(const QString& contrato)
{
    // Purchase value in cents, rounded: 80000.5 for 3025001 gives 8000050.
    return ValorSql(
        QStringLiteral("SELECT ROUND(100 * VALOR_ORIGINAL) FROM LOTE WHERE CONTRATO = :CONTRATO"),
        contrato);
}

QStringList Problemas(const TDimob& dimob)
{
    // Texts in the order of dimob.Problemas, so comparisons check order as well as content.
    QStringList problemas;
    for (const TProblemaDimob& problema : dimob.Problemas)
        problemas << problema.Texto();
    return problemas;
}

void DeclaranteCompleto()
{
    // Fills in the company 1 declarant data that the file requires; a test that clears part of it
    // relies on init to run this again.
    ExecutaSQL(QStringLiteral(
        "UPDATE EMPRESA SET CPF_RESPONSAVEL = '52998224725', MUNICIPIO_RECEITA = '5403', "
        "EMPREENDIMENTO_ENDERECO = 'Avenida das Palmeiras, 100 - Jardim Vale Verde', "
        "EMPREENDIMENTO_CEP = '38400000', EMPREENDIMENTO_CODIGO_CEP_UF = 11, "
        "EMPREENDIMENTO_MUNICIPIO_RECEITA = '5403', EMPREENDIMENTO_ZONA = 'U' WHERE ID = 1"));
}

// Expected problem once client 1's document is set to 12345678900. Two tests use it, and init puts
// the valid document back afterwards.
const QString CpfInvalido =
    QStringLiteral("Quadra 1, lote 1 (contrato 2025001): o CPF do comprador João Araújo da Silva "
                   "(123.456.789-00) é inválido: corrija-o no cadastro do cliente.");

} // namespace

void TstDimob::initTestCase()
{
    QVERIFY(m_pasta.isValid());
    InstalaFramework();
    TestDatabase::Prepara(Banco);
    // Lot 3's current client is Pedro Lima (4), yet its installments are in the name of Maria
    // Souza (3), who held it until the transfer of 2025-09-01. Lot 4 was bought in 2024, lot 5 has
    // no contract, buyer or date, and lot 6 belongs to company 2. Lot 2's contract date carries a
    // time, which the file drops (20062025).
    for (const char* sql : {
             "INSERT INTO EMPRESA (ID, TIPO_PESSOA, CPF_CNPJ, NOME, CEP, ENDERECO, BAIRRO, NUMERO, "
             "COMPLEMENTO, CIDADE, CODIGO_CEP_UF) VALUES (1, 'J', '47182935000108', "
             "'Gleba Verde Empreendimentos Ltda', '38405142', 'Avenida Rondon Pacheco', 'Tibery', "
             "'3150', 'Sala 804', 'Uberlândia', 11)",
             "INSERT INTO EMPRESA (ID, TIPO_PESSOA, CPF_CNPJ, NOME) "
             "VALUES (2, 'J', '11222333000181', 'Outra Loteadora')",
             "INSERT INTO USUARIO (ID, LOGIN, NOME, ID_EMPRESA) VALUES (1, 'CAIXA', 'Caixa', 1)",
             "INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) VALUES "
             "(1, 'F', '52998224725', 'João Araújo da Silva', 1),"
             "(2, 'J', '11444777000161', 'Construtora Ômega Ltda', 1),"
             "(3, 'F', '11144477735', 'Maria Souza', 1),"
             "(4, 'F', '39053344705', 'Pedro Lima', 1),"
             "(5, 'F', '86288366757', 'Cliente Da Outra', 2)",
             "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, "
             "DATA_COMPRA, VALOR_ORIGINAL, VALOR_ENTRADA, ID_EMPRESA) VALUES "
             "(1, 1, 1, '2025001', 2, 1, '2025-03-10', 100000, 10000, 1),"
             "(2, 1, 2, '3025001', 2, 2, '2025-06-20 14:30:00', 80000.5, NULL, 1),"
             "(3, 2, 1, 'C-77', 2, 4, '2025-01-15', 50000, 2000, 1),"
             "(4, 2, 2, '2024009', 2, 4, '2024-11-05', 60000, 6000, 1),"
             "(5, 3, 1, NULL, 1, NULL, NULL, NULL, NULL, 1),"
             "(6, 9, 9, 'OUTRA', 2, 5, '2025-02-01', 90000, 0, 2)",
             "INSERT INTO LOTE_TRANSFERENCIA (ID_LOTE, ID_CLIENTE_ANTERIOR, ID_CLIENTE, "
             "DATA_TRANSFERENCIA) VALUES (3, 3, 4, '2025-09-01'), (4, 3, 4, '2025-04-01')",
             // Parcela, situação, vencimento, pagamento, valor, valor pago.
             "INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, ID_TITULO_SITUACAO, "
             "DATA_VENCIMENTO, DATA_BAIXA, VALOR_TITULO, VALOR_PAGO, ID_EMPRESA) VALUES "
             "(1, 1, 1, 2, '2025-04-10', '2025-04-10', 1000, 1000, 1),"
             "(1, 2, 1, 5, '2025-05-10', '2025-05-12 16:00:00', 1000, 1010.35, 1),"
             "(1, 3, 1, 2, '2025-12-10', '2026-01-05', 1000, 1000, 1),"
             "(1, 4, 1, 1, '2026-01-10', NULL, 1000, NULL, 1),"
             "(1, 5, 1, 3, '2026-02-10', '2025-06-01', 1000, NULL, 1),"
             "(2, 1, 2, 2, '2025-07-20', '2025-07-20', 800, NULL, 1),"
             "(3, 1, 3, 2, '2025-02-15', '2025-02-15', 500, 500, 1),"
             "(3, 2, 3, 2, '2025-10-15', '2025-10-15', 500, 500.01, 1),"
             "(4, 1, 3, 2, '2025-05-05', '2025-05-05', 600, 600, 1),"
             "(6, 1, 5, 2, '2025-03-01', '2025-03-01', 900, 900, 2)",
         })
        ExecutaSQL(QString::fromUtf8(sql));
    // Logs in as user 1 of company 1, whose sales the tests expect fuDimob to declare.
    UsuarioLogado.Id = 1;
    UsuarioLogado.IdEmpresa = 1;
}

void TstDimob::init()
{
    DeclaranteCompleto();
    ExecutaSQL(QStringLiteral("UPDATE CLIENTE SET CPF_CNPJ = '52998224725' WHERE ID = 1"));
}

QByteArray TstDimob::Gera(const TDimob& dimob)
{
    const QString caminho = m_pasta.filePath(QStringLiteral("dimob.txt"));
    // Removed first, so a file left by an earlier call is never read back as this one.
    QFile::remove(caminho);
    GravaArquivoDimob(dimob, caminho);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EZfErro(QStringLiteral("arquivo não gravado"));
    return arquivo.readAll();
}

void TstDimob::arquivoLidoCampoACampo()
{
    const TDimob dimob = fuDimob(2025);
    QCOMPARE(Problemas(dimob), QStringList());
    const QByteArray arquivo = Gera(dimob);

    // Every byte must be printable ASCII or CR/LF, so accents must be gone from names and
    // addresses; the failure message shows the stray byte in hex.
    for (const char c : arquivo)
        QVERIFY2((c >= 0x20 && c <= 0x7E) || c == '\r' || c == '\n',
                 qPrintable(QStringLiteral("byte 0x%1").arg(static_cast<uchar>(c), 2, 16)));
    const QList<QByteArray> registros = Registros(arquivo);
    // Header, R01, one R03 per sale of 2025 and the T9 trailer make six records.
    QCOMPARE(registros.size(), 6);
    QList<qsizetype> tamanhos;
    for (const QByteArray& registro : registros) {
        QVERIFY(!registro.contains('\r') && !registro.contains('\n'));
        tamanhos << registro.size();
    }
    QCOMPARE(tamanhos, (QList<qsizetype>{374, 270, 247, 247, 247, 102}));

    // The header is "DIMOB" followed by 369 blanks: 5 + 369 = 374 bytes.
    QCOMPARE(registros[0], QByteArray("DIMOB") + QByteArray(369, ' '));
    // Name and address are upper-case with no accents. The 120-byte address joins the company's
    // street, number, complement and district.
    QCOMPARE(Campos(registros[1], CamposR01),
             (QStringList{QStringLiteral("R01"), QStringLiteral("47182935000108"),
                          QStringLiteral("2025"), QStringLiteral("0"), QStringLiteral("0000000000"),
                          QStringLiteral("0"), QStringLiteral("00000000"), QStringLiteral("00"),
                          X("GLEBA VERDE EMPREENDIMENTOS LTDA", 60), QStringLiteral("52998224725"),
                          X("AVENIDA RONDON PACHECO, 3150 - SALA 804 - TIBERY", 120),
                          QStringLiteral("MG"), QStringLiteral("5403"), Brancos(20), Brancos(10)}));

    // Sequence, buyer, name, contract as written, date; then the amounts from SQL.
    struct TEsperado
    {
        const char* Contrato;
        const char* Sequencia;
        const char* Comprador;
        const char* Nome;
        const char* ContratoArquivo;
        const char* Data;
        const char* Imovel;
    };
    // In contract-date order: C-77 (15/01), 2025001 (10/03), 3025001 (20/06). An 11-digit CPF is
    // padded with three blanks to 14. 3025001 would also end in "025001", so it is written
    // "125001". The property address is the development's address cut at 42 characters, so that "
    // - QUADRA 2 LOTE 1" (18) fills the 60.
    const TEsperado esperados[] = {
        {"C-77", "00001", "11144477735   ", "MARIA SOUZA", "C-77", "15012025",
         "AVENIDA DAS PALMEIRAS, 100 - JARDIM VALE V - QUADRA 2 LOTE 1"},
        {"2025001", "00002", "52998224725   ", "JOAO ARAUJO DA SILVA", "025001", "10032025",
         "AVENIDA DAS PALMEIRAS, 100 - JARDIM VALE V - QUADRA 1 LOTE 1"},
        {"3025001", "00003", "11444777000161", "CONSTRUTORA OMEGA LTDA", "125001", "20062025",
         "AVENIDA DAS PALMEIRAS, 100 - JARDIM VALE V - QUADRA 1 LOTE 2"},
    };
    qint64 totalRecebido = 0;
    for (int i = 0; i < 3; ++i) {
        const TEsperado& e = esperados[i];
        const QString contrato = QString::fromLatin1(e.Contrato);
        const QStringList campos = Campos(registros[2 + i], CamposR03);
        QCOMPARE(
            campos,
            (QStringList{
                QStringLiteral("R03"), QStringLiteral("47182935000108"), QStringLiteral("2025"),
                QString::fromLatin1(e.Sequencia), QString::fromLatin1(e.Comprador), X(e.Nome, 60),
                X(e.ContratoArquivo, 6), QString::fromLatin1(e.Data),
                QStringLiteral("%1").arg(ValorCompra(contrato), 14, 10, QLatin1Char('0')),
                QStringLiteral("%1").arg(RecebidoEm2025(contrato), 14, 10, QLatin1Char('0')),
                QStringLiteral("U"), X(e.Imovel, 60), QStringLiteral("38400000"),
                QStringLiteral("5403"), Brancos(20), QStringLiteral("MG"), Brancos(10)}));
        // Adds the received amounts as written, to compare with an independent total: 1201035 +
        // 80000 + 300001 = 1581036 cents.
        totalRecebido += campos[9].toLongLong();
    }
    // The trailer is "T9" plus 100 blanks: 102 bytes.
    QCOMPARE(registros[5], QByteArray("T9") + QByteArray(100, ' '));

    // All that the company received in 2025 for the sales of 2025.
    QSqlQuery total = fuPreparaComando(QStringLiteral(
        "SELECT ROUND(100 * (SELECT SUM(GREATEST(COALESCE(VALOR_ENTRADA, 0), 0)) FROM LOTE\n"
        "                     WHERE ID_EMPRESA = 1 AND YEAR(DATA_COMPRA) = 2025)\n"
        "     + 100 * (SELECT SUM(COALESCE(T.VALOR_PAGO, T.VALOR_TITULO)) FROM TITULO T\n"
        "                JOIN LOTE L ON L.ID = T.ID_LOTE\n"
        "               WHERE L.ID_EMPRESA = 1 AND YEAR(L.DATA_COMPRA) = 2025\n"
        "                 AND T.ID_TITULO_SITUACAO IN (2, 5) AND YEAR(T.DATA_BAIXA) = 2025))"));
    // Counts only company 1's lots bought in 2025, so lot 4's 2025 payment and company 2's sale
    // stay out.
    fuExecutaPreparada(total);
    QVERIFY(total.next());
    QCOMPARE(totalRecebido, total.value(0).toLongLong());
    // The same total must also come from the TDimob itself.
    QCOMPARE(dimob.TotalRecebido().Centavos(), totalRecebido);
}

void TstDimob::vendasDoAno_data()
{
    QTest::addColumn<QString>("contrato");
    QTest::addColumn<bool>("declarada");
    QTest::addColumn<QString>("comprador");
    QTest::addColumn<qint64>("recebido");
    // 10 000,00 down + 1 000,00 + 1 010,35; 2026's payment and the cancelled one are out.
    QTest::newRow("duas pagas no ano, uma no seguinte")
        << QStringLiteral("2025001") << true << QStringLiteral("52998224725") << qint64(1201035);
    QTest::newRow("sem entrada, valor pago vazio conta o valor")
        << QStringLiteral("3025001") << true << QStringLiteral("11444777000161") << qint64(80000);
    // 2 000,00 down plus 500,00 and 500,01, the second paid after the transfer to Pedro Lima.
    QTest::newRow("transferido no ano: o primeiro comprador, com tudo o recebido")
        << QStringLiteral("C-77") << true << QStringLiteral("11144477735") << qint64(300001);
    // Lot 4 changed hands in 2025 but was sold in 2024, so no 2025 sale is declared for it.
    QTest::newRow("vendido no ano anterior, transferido neste")
        << QStringLiteral("2024009") << false << QString() << qint64(0);
    QTest::newRow("venda de outra empresa")
        << QStringLiteral("OUTRA") << false << QString() << qint64(0);
}

void TstDimob::vendasDoAno()
{
    QFETCH(QString, contrato);
    QFETCH(bool, declarada);
    QFETCH(QString, comprador);
    QFETCH(qint64, recebido);
    const TDimob dimob = fuDimob(2025);
    const TVendaDimob* venda = nullptr;
    // Keeps the last sale with the contract, or null when none matches.
    for (const TVendaDimob& v : dimob.Vendas)
        if (v.Contrato == contrato)
            venda = &v;
    QCOMPARE(venda != nullptr, declarada);
    if (!venda)
        return;
    QCOMPARE(venda->CompradorDocumento, comprador);
    QCOMPARE(venda->RecebidoNoAno.Centavos(), recebido);
    // Three sources must agree: the expected figure, the independent SQL and, below, the sum of
    // the year's payment statements for the lot.
    QCOMPARE(venda->RecebidoNoAno.Centavos(), RecebidoEm2025(contrato));
    // What the buyers' payment statements of the year add up to.
    TCobMoney nosInformes;
    for (const TInformePagamentos& informe : fuInformesPagamentos(venda->IdLote, 2025).Informes)
        nosInformes += informe.TotalAno;
    QCOMPARE(venda->RecebidoNoAno.Centavos(), nosInformes.Centavos());
}

void TstDimob::compradorComCpfInvalidoImpedeArquivo()
{
    // An invalid document for client 1; init puts the valid one back.
    ExecutaSQL(QStringLiteral("UPDATE CLIENTE SET CPF_CNPJ = '12345678900' WHERE ID = 1"));
    const TDimob dimob = fuDimob(2025);
    QCOMPARE(Problemas(dimob), QStringList{CpfInvalido});

    const QString caminho = m_pasta.filePath(QStringLiteral("recusado.txt"));
    QString mensagem;
    try {
        GravaArquivoDimob(dimob, caminho);
    } catch (const EZfErro& erro) {
        mensagem = erro.Mensagem();
    }
    // The refusal names the problem after a fixed first line, and no file is left at the path.
    QCOMPARE(mensagem, Texto("O arquivo da DIMOB não foi gravado. Corrija antes:\n") + CpfInvalido);
    QVERIFY(!QFile::exists(caminho));

    QString saida;
    QString erro;
    // The command-line tool refuses too: exit code 1, the problem on standard error, nothing on
    // standard output, and no file starting with "recusado" in the folder.
    QCOMPARE(RodaFerramenta({QStringLiteral("--ano"), QStringLiteral("2025"),
                             QStringLiteral("--saida"), caminho},
                            &saida, &erro),
             1);
    QVERIFY2(erro.contains(CpfInvalido), qPrintable(erro));
    QVERIFY(saida.isEmpty());
    QVERIFY(!QFile::exists(caminho));
    QCOMPARE(QDir(m_pasta.path()).entryList({QStringLiteral("recusado*")}, QDir::Files),
             QStringList());
}

void TstDimob::problemasDoDeclarante_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("problema");
    // Each row makes one change that must yield exactly one problem, with the message given; the
    // base data has none.
    QTest::newRow("sem CPF do responsável")
        << QStringLiteral("UPDATE EMPRESA SET CPF_RESPONSAVEL = NULL WHERE ID = 1")
        << Texto("Dados do declarante: informe o CPF do responsável pela empresa perante o CNPJ.");
    QTest::newRow("CPF do responsável inválido")
        << QStringLiteral("UPDATE EMPRESA SET CPF_RESPONSAVEL = '52998224724' WHERE ID = 1")
        << Texto("Dados do declarante: o CPF do responsável (529.982.247-24) é inválido: "
                 "corrija-o.");
    QTest::newRow("CNPJ da empresa inválido")
        << QStringLiteral("UPDATE EMPRESA SET CPF_CNPJ = '47182935000109' WHERE ID = 1")
        << Texto("Empresa: o CNPJ da empresa (47.182.935/0001-09) é inválido: corrija-o no "
                 "cadastro da empresa.");
    QTest::newRow("sem município do empreendimento")
        << QStringLiteral("UPDATE EMPRESA SET EMPREENDIMENTO_MUNICIPIO_RECEITA = NULL WHERE ID = 1")
        << Texto("Dados do declarante: informe o código do município do empreendimento na tabela "
                 "da Receita Federal (4 dígitos; não o código do IBGE).");
    QTest::newRow("sem zona")
        << QStringLiteral("UPDATE EMPRESA SET EMPREENDIMENTO_ZONA = NULL WHERE ID = 1")
        << Texto("Dados do declarante: informe se o empreendimento é urbano (U) ou rural (R).");
    QTest::newRow("venda sem contrato")
        << QStringLiteral("UPDATE LOTE SET CONTRATO = NULL WHERE ID = 2")
        << Texto("Quadra 1, lote 2 (sem contrato): informe o número do contrato no lote.");
    QTest::newRow("venda sem valor")
        << QStringLiteral("UPDATE LOTE SET VALOR_ORIGINAL = NULL WHERE ID = 2")
        << Texto("Quadra 1, lote 2 (contrato 3025001): o lote não tem valor de compra: "
                 "informe-o no lote.");
    // Lot 2 has one installment, so the count in the message is 1.
    QTest::newRow("parcela paga negativa")
        << QStringLiteral("UPDATE TITULO SET VALOR_PAGO = -800 WHERE ID_LOTE = 2")
        << Texto("Quadra 1, lote 2 (contrato 3025001): 1 parcela(s) paga(s) em 2025 com valor "
                 "negativo: corrija o valor pago no lote.");
}

void TstDimob::problemasDoDeclarante()
{
    QFETCH(QString, sql);
    QFETCH(QString, problema);
    // The change is rolled back right after fuDimob, so it never reaches the following rows or
    // tests. The comparison comes after the rollback, so a failing QCOMPARE cannot leave the
    // transaction open.
    ExecutaSQL(QStringLiteral("START TRANSACTION"));
    ExecutaSQL(sql);
    const TDimob dimob = fuDimob(2025);
    ExecutaSQL(QStringLiteral("ROLLBACK"));
    QCOMPARE(Problemas(dimob), QStringList{problema});
}

int TstDimob::RodaFerramenta(const QStringList& argumentos, QString* saida, QString* erro)
{
    // Written on the first call only, pointing the tool at the test database, and kept in m_pasta
    // for later calls.
    const QString ini = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    if (!QFile::exists(ini))
        TestDatabase::GravaConfiguracao(ini, TestDatabase::Conexao(Banco));
    QProcess ferramenta;
    // The tool runs as CAIXA, the login inserted in initTestCase, with the dimob command followed
    // by the test's arguments.
    ferramenta.start(QStringLiteral(GLEBRANO_BANCO_EXE),
                     QStringList{QStringLiteral("--config"), ini, QStringLiteral("--usuario"),
                                 QStringLiteral("CAIXA"), QStringLiteral("dimob")} +
                         argumentos);
    // On timeout -1 is returned and saida and erro are left as they were.
    if (!ferramenta.waitForFinished(120000))
        return -1;
    *saida = QString::fromUtf8(ferramenta.readAllStandardOutput());
    *erro = QString::fromUtf8(ferramenta.readAllStandardError());
    return ferramenta.exitCode();
}

void TstDimob::retificadoraPelaFerramenta()
{
    const QString caminho = m_pasta.filePath(QStringLiteral("retificadora.txt"));
    QString saida;
    QString erro;
    QCOMPARE(
        RodaFerramenta({QStringLiteral("--ano"), QStringLiteral("2025"), QStringLiteral("--saida"),
                        caminho, QStringLiteral("--retificadora"), QStringLiteral("1234567890")},
                       &saida, &erro),
        0);
    // On success the tool prints the path, a tab and the number of sales written, 3.
    QCOMPARE(saida, caminho + QStringLiteral("\t3\n"));
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray conteudo = arquivo.readAll();
    // The same records as the screen's file, but for the rectifying mark and receipt.
    QCOMPARE(conteudo, fuConteudoDimob(fuDimob(2025, true, QStringLiteral("1234567890"))));
    const QStringList r01 = Campos(Registros(conteudo).at(1), CamposR01);
    // R01 fields 3 and 4 hold the rectifying mark and the receipt; an ordinary declaration has 0
    // and ten zeros.
    QCOMPARE(r01.mid(3, 2), (QStringList{QStringLiteral("1"), QStringLiteral("1234567890")}));
    // The second line of the ordinary content is taken by splitting on LF and chopping its CR.
    QCOMPARE(
        Campos(fuConteudoDimob(fuDimob(2025)).split('\n').at(1).chopped(1), CamposR01).mid(3, 2),
        (QStringList{QStringLiteral("0"), QStringLiteral("0000000000")}));

    // Without its receipt the rectifying declaration is refused.
    QCOMPARE(
        RodaFerramenta({QStringLiteral("--ano"), QStringLiteral("2025"), QStringLiteral("--saida"),
                        caminho, QStringLiteral("--retificadora"), QString()},
                       &saida, &erro),
        1);
    QVERIFY2(erro.contains(Texto("Declaração retificadora: informe o número do recibo da "
                                 "declaração que está sendo retificada.")),
             qPrintable(erro));
    // A two-digit year is refused with exit code 2, distinct from the 1 of a declaration with
    // problems.
    QCOMPARE(RodaFerramenta({QStringLiteral("--ano"), QStringLiteral("25"),
                             QStringLiteral("--saida"), caminho},
                            &saida, &erro),
             2);
}

void TstDimob::contratosComSeisCaracteres_data()
{
    QTest::addColumn<QStringList>("contratos");
    QTest::addColumn<QStringList>("escritos");
    // Contracts of up to six characters are written as they are.
    QTest::newRow("curtos como estão")
        << QStringList{QStringLiteral("C-77"), QStringLiteral("123456")}
        << QStringList{QStringLiteral("C-77"), QStringLiteral("123456")};
    QTest::newRow("longo pelos seis últimos")
        << QStringList{QStringLiteral("2025001")} << QStringList{QStringLiteral("025001")};
    // When the last six characters collide, the first one is replaced by the first free character
    // of 0-9 then A-Z: 3025001 gets 125001 and 4025001 gets 225001.
    QTest::newRow("fins iguais: o primeiro livre de 0-9, A-Z")
        << QStringList{QStringLiteral("2025001"), QStringLiteral("3025001"),
                       QStringLiteral("4025001")}
        << QStringList{QStringLiteral("025001"), QStringLiteral("125001"),
                       QStringLiteral("225001")};
    // A short contract keeps its own text even when listed after a long one that would take it, so
    // 9025001 moves to 125001.
    QTest::newRow("um curto guarda o seu, mesmo depois")
        << QStringList{QStringLiteral("9025001"), QStringLiteral("025001")}
        << QStringList{QStringLiteral("125001"), QStringLiteral("025001")};
    // "ab" is upper-cased to AB, so the later "AB" is written 0AB. "contração" loses its accents
    // and its last six, TRACAO, are written.
    QTest::newRow("letras minúsculas e acentos")
        << QStringList{QStringLiteral("ab"), QStringLiteral("AB"), Texto("contração")}
        << QStringList{QStringLiteral("AB"), QStringLiteral("0AB"), QStringLiteral("TRACAO")};
    QTest::newRow("sem número") << QStringList{QString()} << QStringList{QString()};
}

void TstDimob::contratosComSeisCaracteres()
{
    QFETCH(QStringList, contratos);
    QFETCH(QStringList, escritos);
    // The list is passed in order, since the order decides which colliding contract keeps its
    // ending.
    const std::vector<QString> resultado =
        fuContratosDoArquivoDimob(std::vector<QString>(contratos.begin(), contratos.end()));
    QCOMPARE(QStringList(resultado.begin(), resultado.end()), escritos);
}

void TstDimob::textoSemAcentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<QString>("fora");
    // fora lists the characters left outside ASCII, in order of appearance; it is empty when all
    // of them fit.
    QTest::newRow("acentos e cedilha")
        << Texto("João Araújo Conceição") << QStringLiteral("JOAO ARAUJO CONCEICAO") << QString();
    // The ordinal sign becomes O, and tabs and repeated blanks collapse into one blank.
    QTest::newRow("ordinal e brancos")
        << Texto("Rua 7,  nº 10\tfundos") << QStringLiteral("RUA 7, NO 10 FUNDOS") << QString();
    // Characters with no ASCII form are kept by fuTextoDimob and reported by fuForaDoArquivoDimob.
    QTest::newRow("fora do ASCII") << Texto("Lote “A” ✓") << Texto("LOTE “A” ✓") << Texto("“”✓");
}

void TstDimob::textoSemAcentos()
{
    QFETCH(QString, texto);
    QFETCH(QString, escrito);
    QFETCH(QString, fora);
    QCOMPARE(fuTextoDimob(texto), escrito);
    QCOMPARE(fuForaDoArquivoDimob(texto), fora);
}

void TstDimob::tela()
{
    // The last message shown is read back through mensagens.UltimoTexto().
    TFechaMensagens mensagens;
    TFrmDimob tela;
    tela.edAno->setValue(2025);
    tela.edArquivo->setText(m_pasta.filePath(QStringLiteral("tela.txt")));
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));

    // Row 1 is 2025001, the second sale by contract date; its received column 12.010,35 is the
    // 1201035 cents of the file.
    QCOMPARE(tela.gdVendas->rowCount(), 3);
    QStringList linha;
    for (int coluna = 0; coluna < tela.gdVendas->columnCount(); ++coluna)
        linha << tela.gdVendas->item(1, coluna)->text();
    QCOMPARE(linha, (QStringList{QStringLiteral("Q 1 L 1"), Texto("João Araújo da Silva"),
                                 QStringLiteral("529.982.247-25"), Texto("2025001 → 025001"),
                                 QStringLiteral("10/03/2025"), QStringLiteral("100.000,00"),
                                 QStringLiteral("12.010,35")}));
    QCOMPARE(tela.lsProblemas->count(), 0);
    QVERIFY(tela.btGravar->isEnabled());
    // Kept in the build folder to be looked at.
    tela.grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/dimob.png"));

    // Writing through the screen must produce exactly the content fuConteudoDimob gives for 2025.
    tela.btGravar->click();
    QVERIFY2(mensagens.UltimoTexto().startsWith(Texto("DIMOB de 2025 gravada com 3 venda(s)")),
             qPrintable(mensagens.UltimoTexto()));
    QFile arquivo(tela.edArquivo->text());
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(arquivo.readAll(), fuConteudoDimob(fuDimob(2025)));

    // A problem found later is listed and keeps the file from being written.
    ExecutaSQL(QStringLiteral("UPDATE CLIENTE SET CPF_CNPJ = '12345678900' WHERE ID = 1"));
    // Checking the rectifying box with no receipt adds its own problem, listed before the CPF one
    // that the SQL change brought. With two problems the write button is disabled.
    tela.ckRetificadora->setChecked(true);
    QCOMPARE(tela.lsProblemas->count(), 2);
    QCOMPARE(tela.lsProblemas->item(0)->text(),
             Texto("Declaração retificadora: informe o número do recibo da declaração que está "
                   "sendo retificada."));
    QCOMPARE(tela.lsProblemas->item(1)->text(), CpfInvalido);
    QVERIFY(!tela.btGravar->isEnabled());
    tela.grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/dimob_problemas.png"));
}

void TstDimob::dadosDoDeclaranteNaTela()
{
    // Two declarant fields are cleared, so two problems show once the year is set.
    ExecutaSQL(QStringLiteral("UPDATE EMPRESA SET CPF_RESPONSAVEL = NULL, "
                              "EMPREENDIMENTO_ZONA = NULL WHERE ID = 1"));
    TFechaMensagens mensagens;
    TFrmDimob tela;
    tela.edAno->setValue(2025);
    QCOMPARE(tela.lsProblemas->count(), 2);
    QString recusa;
    // Acts on the declarant dialog that btDeclarante opens. The first accept, with an invalid CPF,
    // is refused with a message and the dialog stays open; the second, with a valid CPF and zone
    // R, is accepted.
    QuandoAbrir<TFrmDeclaranteDimob>([&](TFrmDeclaranteDimob* dialogo) {
        dialogo->edCpfResponsavel->setText(QStringLiteral("529.982.247-24"));
        dialogo->cbZona->setCurrentIndex(dialogo->cbZona->findData(QStringLiteral("R")));
        dialogo->accept();
        recusa = mensagens.UltimoTexto();
        QVERIFY(dialogo->isVisible());
        dialogo->grab().save(QStringLiteral(GLEBRANO_CAPTURAS "/dimob_declarante.png"));
        dialogo->edCpfResponsavel->setText(QStringLiteral("529.982.247-25"));
        dialogo->accept();
    });
    tela.btDeclarante->click();
    QCOMPARE(recusa, Texto("CPF do responsável inválido: 529.982.247-24. Confira os dígitos."));
    QCOMPARE(tela.lsProblemas->count(), 0);
    // The CPF is stored as digits only, with the zone chosen in the dialog; init restores the
    // declarant data for the next test.
    QCOMPARE(fuGetFieldSelectRaise(QStringLiteral("SELECT CONCAT(CPF_RESPONSAVEL, '/', "
                                                  "EMPREENDIMENTO_ZONA) FROM EMPRESA WHERE ID = 1"))
                 .toString(),
             QStringLiteral("52998224725/R"));
}

QTEST_MAIN(TstDimob)
#include "tst_dimob.moc"
