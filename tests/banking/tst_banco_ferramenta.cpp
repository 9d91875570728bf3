// glebrano-banco on the demo data: issuance with readable barcodes, the
// remittance of what was issued, two processes issuing at once, the whole
// loop up to the bank's return of every title paid, and errors.
#include "banking/UDmBoleto.h"
#include "banking/ZfCobUtils.h"
#include "collection/CobBoleto.h"
#include "collection/CobTitulo.h"
#include "data/DMPrincipal.h"
#include "data/UsuarioLogado.h"
#include "data/ZfQuery.h"
#include "tests/banking/BancoTeste.h"
#include "tests/banking/EstadoRetorno.h"
#include "tests/banking/RetornoDoBanco.h"
#include "tests/collection/CobRetornoFixture.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace BancoTeste;

namespace {

// One run of the tool: exit code, standard output split into non-empty lines, and the standard
// error text; Status stays -1 when no run filled it.
struct TSaida
{
    int Status = -1;
    QStringList Linhas;
    QString Erro;
};

QProcess* Inicia(const QStringList& argumentos)
{
    // Started on the heap without waiting, so several runs can overlap; each pointer must go
    // through Espera once, which deletes it.
    auto* processo = new QProcess;
    processo->setProgram(QStringLiteral(GLEBRANO_BANCO));
    processo->setArguments(argumentos);
    processo->start();
    return processo;
}

TSaida Espera(QProcess* processo)
{
    // Waits up to two minutes before reading the exit code and output.
    processo->waitForFinished(120000);
    TSaida saida{
        processo->exitCode(),
        QString::fromUtf8(processo->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
        QString::fromUtf8(processo->readAllStandardError())};
    delete processo;
    return saida;
}

// Runs a helper program synchronously for up to a minute and returns its trimmed output; its exit
// code and errors are not looked at.
QString Executa(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    processo.waitForFinished(60000);
    return QString::fromUtf8(processo.readAllStandardOutput()).trimmed();
}

// The barcode as a reader sees it: the page scanned at 300 dpi and decoded.
QString CodigoLido(const QString& pdf, const QString& pasta)
{
    // The page image goes to the given folder, named after the PDF, e.g. "x.pdf" gives prefix
    // "<pasta>/x"; -f 1 -l 1 renders only the first page, read back as prefix-1.png.
    const QString prefixo = QDir(pasta).filePath(QFileInfo(pdf).baseName());
    Executa(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             pdf, prefixo});
    // -q and --raw make zbarimg print only the decoded digits, with no symbology prefix.
    return Executa(QStringLiteral("zbarimg"),
                   {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("--nodbus"),
                    prefixo + QStringLiteral("-1.png")});
}

// The barcode the engine builds for the stored boleto.
QString CodigoEsperado(int idBoleto)
{
    // Rebuilds in this process what the tool should have used: the bank configuration, the stored
    // boleto row and the title loaded from it at the server date. A match with the scanned code
    // then checks what the PDF prints against the engine.
    TDmBoleto dm;
    dm.ReabreConfiguracao();
    TCobBoleto cobranca;
    dm.PreparaCobranca(cobranca);
    TZfQuery boleto;
    boleto.SetSQL(QStringLiteral("SELECT * FROM BOLETO WHERE ID_BOLETO = :ID"));
    boleto.Loaded();
    boleto.ParamByName(QStringLiteral("ID")).SetValue(idBoleto);
    boleto.Open();
    TCobTitulo& titulo = cobranca.CriarTituloNaLista();
    CarregaTituloDoBoleto(titulo, boleto, fuDataServidor());
    return QString::fromStdString(cobranca.Banco().MontarCodigoBarras(titulo));
}

QString Reais(qint64 centavos)
{
    // Brazilian format for an amount in cents, e.g. 123456 gives "1.234,56" and 0 gives "0,00", as
    // the tool prints in its summaries.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(centavos) / 100, 'f', 2);
}

} // namespace

// Runs the tool as a separate process against one database prepared in initTestCase. QtTest runs
// the slots in declaration order and every test changes the same data and folders, so later tests
// see what earlier ones issued and sent.
class TstBancoFerramenta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void emiteERemete();
    void doisProcessosNuncaRepetemNossoNumero();
    void retornoComTudoPagoBaixaUmaVezSo_data();
    void retornoComTudoPagoBaixaUmaVezSo();
    void errosEmPortugues();
    void emitirERemeterDeixamDeFora();
    void cicloDeBaixaPelaLinhaDeComando();

private:
    // Arguments that every command needs: the written config file and the DEMO user.
    QStringList Base() const
    {
        return {QStringLiteral("--config"), m_config, QStringLiteral("--usuario"),
                QStringLiteral("DEMO")};
    }
    // Open installments of demo lots with no boleto: contract and numbers.
    QList<QPair<QString, QStringList>> ParcelasAbertas(int contratos, int porContrato);

    // Holds the config, PDFs, remittances and returns; it is removed with the test object.
    QTemporaryDir m_pasta;
    QString m_config;
};

void TstBancoFerramenta::initTestCase()
{
    const QString banco = QStringLiteral("glebrano_ferramenta");
    TestDatabase::Prepara(banco, true);
    // Points both bank folders into the temporary folder; only the return folder is created here.
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = %1, "
                              "CAMINHO_RETORNO = %2")
                   .arg(fuQuotedStr(m_pasta.filePath(QStringLiteral("remessa"))),
                        fuQuotedStr(m_pasta.filePath(QStringLiteral("retorno")))));
    QVERIFY(QDir().mkpath(m_pasta.filePath(QStringLiteral("retorno"))));
    m_config = m_pasta.filePath(QStringLiteral("glebrano.ini"));
    // The ini points the tool at the same test database this process uses.
    TestDatabase::GravaConfiguracao(m_config, TestDatabase::Conexao(banco));
    // This process acts as DEMO of company 1 for in-process calls such as CodigoEsperado.
    UsuarioLogado = TUsuarioLogado{1, QStringLiteral("DEMO"), QStringLiteral("DEMO"), QString(), 1};
}

QList<QPair<QString, QStringList>> TstBancoFerramenta::ParcelasAbertas(int contratos,
                                                                       int porContrato)
{
    // Open installments with no nosso número and due after today, newest lot first, in installment
    // order within a lot.
    auto cursor = fuGetCursor(
        QStringLiteral("SELECT L.CONTRATO, T.PARCELA FROM TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE "
                       "WHERE T.ID_TITULO_SITUACAO = 1 AND T.NOSSO_NUMERO_BANCO IS NULL AND "
                       "T.DATA_VENCIMENTO > CURDATE() ORDER BY L.ID DESC, T.PARCELA"));
    QList<QPair<QString, QStringList>> escolhidas;
    // Reading stops once a contract past the wanted count has begun, and mid drops it; e.g.
    // contratos 1 and porContrato 2 over A1 A2 A3 B1 gives [A: 1, 2].
    for (cursor->First(); !cursor->Eof() && escolhidas.size() <= contratos; cursor->Next()) {
        const QString contrato = cursor->FieldByName(QStringLiteral("CONTRATO")).AsString();
        if (escolhidas.isEmpty() || escolhidas.last().first != contrato)
            escolhidas.append({contrato, {}});
        if (escolhidas.last().second.size() < porContrato)
            escolhidas.last().second << cursor->FieldByName(QStringLiteral("PARCELA")).AsString();
    }
    // Fewer matching contracts give a shorter list, so callers check the sizes.
    return escolhidas.mid(0, contratos);
}

void TstBancoFerramenta::emiteERemete()
{
    // value(0) of an empty list gives an empty pair, which the size check below turns into a
    // failure.
    const auto [contrato, parcelas] = ParcelasAbertas(1, 2).value(0);
    QCOMPARE(parcelas.size(), 2);
    const QString pdfs = m_pasta.filePath(QStringLiteral("pdf"));
    const TSaida emitir =
        Espera(Inicia(Base() + QStringList{QStringLiteral("emitir"), QStringLiteral("--contrato"),
                                           contrato, QStringLiteral("--parcelas"),
                                           parcelas.join(u','), QStringLiteral("--saida"), pdfs}));
    QVERIFY2(emitir.Status == 0, qPrintable(emitir.Erro));
    QCOMPARE(emitir.Linhas.size(), 2);
    QStringList nossosNumeros;
    // Each issuance line is boleto ID, nosso número and PDF path, separated by tabs.
    for (const QString& linha : emitir.Linhas) {
        const QStringList campos = linha.split(u'\t');
        QCOMPARE(campos.size(), 3);
        nossosNumeros << campos[1];
        QVERIFY(QFile::exists(campos[2]));
        QCOMPARE(CodigoLido(campos[2], m_pasta.path()), CodigoEsperado(campos[0].toInt()));
    }
    // Expects the first two numbers of the sequence, so this test must be the first to issue on
    // the fresh database.
    QCOMPARE(nossosNumeros,
             (QStringList{QStringLiteral("000000000000001"), QStringLiteral("000000000000002")}));
    // Each boleto issued left its audit row, with its installment and the tool's user.
    QStringList emitidos;
    for (const QString& linha : emitir.Linhas)
        emitidos << linha.section(u'\t', 0, 0);
    // The join on both boleto and title counts only audit rows tied to an installment of the
    // boleto issued.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA A JOIN BOLETO_ASSOCIACAO BA ON "
                                  "BA.ID_BOLETO = A.ID_BOLETO AND BA.ID_TITULO = A.ID_TITULO "
                                  "WHERE A.OPERACAO = 'Emissão de boleto' AND A.LOGIN = 'DEMO' "
                                  "AND A.ID_BOLETO IN (%1)")
                       .arg(emitidos.join(u','))),
             2);

    const TSaida remessa = Espera(Inicia(Base() + QStringList{QStringLiteral("remessa")}));
    QVERIFY2(remessa.Status == 0, qPrintable(remessa.Erro));
    QCOMPARE(remessa.Linhas.size(), 1);
    const QStringList campos = remessa.Linhas[0].split(u'\t');
    // The remittance line is file path then boleto count.
    QCOMPARE(campos.value(1), QStringLiteral("2"));
    QFile arquivo(campos[0]);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = arquivo.readAll().split('\n');
    int segmentosP = 0;
    for (const QByteArray& linha : linhas) {
        if (linha.isEmpty())
            continue;
        // 241 is 240 characters plus the CR left when splitting CRLF lines on '\n'.
        QCOMPARE(linha.size(), 241);
        // Byte 7 is the record type and byte 13 the segment, as in TitulosDaRemessa.
        if (linha.mid(7, 1) == "3" && linha.mid(13, 1) == "P") {
            ++segmentosP;
            // Nosso número: modality "14" and the 15 digits drawn.
            QCOMPARE(linha.mid(40, 17), "14" + nossosNumeros[segmentosP - 1].toLatin1());
        }
    }
    QCOMPARE(segmentosP, 2);
    // The '%' inside the parentheses lets the LIKE match any text there.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE OPERACAO = 'Remessa' AND "
                                  "VALOR_NOVO LIKE %1")
                       .arg(fuQuotedStr(QStringLiteral("Arquivo %1 (%); 2 boleto(s)")
                                            .arg(QFileInfo(campos[0]).fileName())))),
             1);
    // The remittance folder holds only this file, so nothing else was written.
    QCOMPARE(QDir(QFileInfo(campos[0]).path()).entryList(QDir::Files).size(), 1);
    // Nothing left to send: the second run says so and writes nothing.
    const TSaida vazia = Espera(Inicia(Base() + QStringList{QStringLiteral("remessa")}));
    // With nothing pending the tool exits with 1 and a message rather than writing an empty file.
    QCOMPARE(vazia.Status, 1);
    QVERIFY2(vazia.Erro.contains(QStringLiteral("Lista de Boletos está vazia")),
             qPrintable(vazia.Erro));
}

void TstBancoFerramenta::doisProcessosNuncaRepetemNossoNumero()
{
    // Two contracts of six installments give 12 boletos shared between two processes.
    const auto escolhidas = ParcelasAbertas(2, 6);
    QCOMPARE(escolhidas.size(), 2);
    const QString antes =
        Valor(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString();
    QList<QProcess*> processos;
    // Both processes are started before either is waited on, so their issuances overlap.
    for (const auto& [contrato, parcelas] : escolhidas)
        processos << Inicia(Base() + QStringList{QStringLiteral("emitir"),
                                                 QStringLiteral("--contrato"), contrato,
                                                 QStringLiteral("--parcelas"), parcelas.join(u','),
                                                 QStringLiteral("--saida"),
                                                 m_pasta.filePath(QStringLiteral("paralelo"))});
    std::set<QString> numeros;
    int linhas = 0;
    for (QProcess* processo : processos) {
        const TSaida saida = Espera(processo);
        QVERIFY2(saida.Status == 0, qPrintable(saida.Erro));
        for (const QString& linha : saida.Linhas) {
            // The set keeps distinct nosso números; 12 lines and 12 distinct values mean none
            // repeated.
            numeros.insert(linha.split(u'\t').value(1));
            ++linhas;
        }
    }
    QCOMPARE(linhas, 12);
    QCOMPARE(numeros.size(), std::size_t(12));
    // The counter must have moved by exactly 12, once for each boleto issued.
    QCOMPARE(
        Valor(QStringLiteral("SELECT SEQUENCIAL_NOSSO_NUMERO FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString()
            .toLongLong(),
        antes.toLongLong() + 12);
    // Over every boleto in the database, not only these, no nosso número appears twice.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(DISTINCT NOSSO_NUMERO_BANCO) FROM BOLETO")),
             Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO")));
}

void TstBancoFerramenta::retornoComTudoPagoBaixaUmaVezSo_data()
{
    QTest::addColumn<QString>("layout");
    // Each row runs the whole cycle once in its layout, on the same database.
    QTest::newRow("CNAB 240 (a configuração da demonstração)") << QStringLiteral("CNAB240");
    QTest::newRow("CNAB 400") << QStringLiteral("CNAB400");
}

void TstBancoFerramenta::retornoComTudoPagoBaixaUmaVezSo()
{
    QFETCH(QString, layout);
    // The layout stays in the configuration after the test, so later tests set the one they need.
    ExecutaSQL(QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = %1 WHERE ID = 1")
                   .arg(fuQuotedStr(layout)));
    const auto [contrato, parcelas] = ParcelasAbertas(1, 3).value(0);
    QCOMPARE(parcelas.size(), 3);
    const TSaida emitir =
        Espera(Inicia(Base() + QStringList{QStringLiteral("emitir"), QStringLiteral("--contrato"),
                                           contrato, QStringLiteral("--parcelas"),
                                           parcelas.join(u','), QStringLiteral("--saida"),
                                           m_pasta.filePath(QStringLiteral("ciclo"))}));
    QVERIFY2(emitir.Status == 0, qPrintable(emitir.Erro));
    QStringList emitidos;
    for (const QString& linha : emitir.Linhas)
        emitidos << linha.section(u'\t', 0, 0);
    QCOMPARE(emitidos.size(), 3);

    const TSaida remessa = Espera(Inicia(Base() + QStringList{QStringLiteral("remessa")}));
    QVERIFY2(remessa.Status == 0, qPrintable(remessa.Erro));
    const QString arquivoRemessa = remessa.Linhas.value(0).section(u'\t', 0, 0);
    const std::vector<TTituloRemetido> titulos = TitulosDaRemessa(arquivoRemessa);
    QCOMPARE(int(titulos.size()), remessa.Linhas.value(0).section(u'\t', 1, 1).toInt());
    // The last five characters of the base name as an integer and back to text drop leading zeros,
    // e.g. "00007" gives "7", the form this test looks for in ARQUIVO_REMESSA.
    const QString numeroRemessa =
        QString::number(QFileInfo(arquivoRemessa).completeBaseName().right(5).toInt());
    // The boletos of this remittance: the three just issued and any left unsent before.
    const QString boletosDaRemessa =
        QStringLiteral("SELECT ID_BOLETO FROM BOLETO WHERE ARQUIVO_REMESSA = %1")
            .arg(fuQuotedStr(numeroRemessa));
    // All three boletos just issued must be in this remittance.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO IN (%1) AND "
                                  "ID_BOLETO IN (%2)")
                       .arg(emitidos.join(u','), boletosDaRemessa)),
             3);
    // The remittance's boletos in the database and the titles in the file must be equally many.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM (%1) B").arg(boletosDaRemessa)),
             int(titulos.size()));

    qint64 totalCentavos = 0;
    for (const TTituloRemetido& t : titulos)
        totalCentavos += std::stoll(t.Valor);
    const QString empresa =
        Valor(QStringLiteral("SELECT CPF_CNPJ FROM EMPRESA WHERE ID = 1")).toString();
    const QString agencia =
        Valor(QStringLiteral("SELECT AGENCIA FROM BANCO_CONFIGURACAO WHERE ID = 1")).toString();
    const QString codigo =
        Valor(QStringLiteral("SELECT CODIGO_CEDENTE FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString();
    const QDate pagamento = QDate::currentDate();
    // The return is built from the stored CNPJ, agency and code so that it matches the configured
    // account.
    const std::string bytes = RetornoTudoPago(
        titulos, layout == QLatin1String("CNAB400"), empresa.toStdString(), agencia.toStdString(),
        codigo.toStdString(), pagamento.toString(QStringLiteral("ddMMyyyy")).toStdString());
    const QString pastaRetorno = m_pasta.filePath(QStringLiteral("retorno"));
    const QString arquivoRetorno =
        QDir(pastaRetorno).filePath(QStringLiteral("RETORNO_%1.ret").arg(layout));
    // Writes the same bytes each time, so the identical file can be sent again after the first run
    // has processed it.
    const auto escreveRetorno = [&] {
        QFile arquivo(arquivoRetorno);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes.data(), qint64(bytes.size()));
    };
    escreveRetorno();

    const TSaida retorno =
        Espera(Inicia(Base() + QStringList{QStringLiteral("retorno"), arquivoRetorno}));
    QVERIFY2(retorno.Status == 0, qPrintable(retorno.Erro));
    const int n = int(titulos.size());
    const QString total = Reais(totalCentavos);
    // Each title counts as one event, one payment and one settled installment, with the total in
    // Brazilian format.
    QCOMPARE(retorno.Linhas,
             (QStringList{QStringLiteral("RETORNO_%1.ret: %2 eventos, %2 pagamentos (%3), %2 "
                                         "parcelas baixadas (%3), 0 boletos baixados pelo banco, "
                                         "0 não localizados, 0 já registrados")
                              .arg(layout)
                              .arg(n)
                              .arg(total),
                          QStringLiteral("Total: 1 arquivos, %1 eventos, %1 pagamentos (%2), %1 "
                                         "parcelas baixadas (%2), 0 boletos baixados pelo banco, "
                                         "0 não localizados, 0 já registrados")
                              .arg(n)
                              .arg(total)}));

    // Every boleto paid, every installment of it settled with the boleto's amount.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM BOLETO WHERE ID_BOLETO IN (%1) AND "
                                  "ID_BOLETO_SITUACAO = 2")
                       .arg(boletosDaRemessa)),
             n);
    // Each installment must have the configured automatic settlement status, the boleto's value as
    // amount paid and the payment day as settlement date.
    QCOMPARE(Conta(QStringLiteral(
                       "SELECT COUNT(*) FROM BOLETO_ASSOCIACAO BA JOIN BOLETO B ON B.ID_BOLETO = "
                       "BA.ID_BOLETO JOIN TITULO T ON T.ID = BA.ID_TITULO WHERE B.ID_BOLETO IN "
                       "(%1) AND T.ID_TITULO_SITUACAO = (SELECT SITUACAO_BAIXA_AUTOMATICA FROM "
                       "BANCO_CONFIGURACAO WHERE ID = 1) AND T.VALOR_PAGO = B.VALOR_TITULO AND "
                       "DATE(T.DATA_BAIXA) = %2")
                       .arg(boletosDaRemessa,
                            fuQuotedStr(pagamento.toString(QStringLiteral("yyyy-MM-dd"))))),
             n);
    // The processed file is moved into the Processados folder.
    QVERIFY(QFile::exists(
        QDir(pastaRetorno).filePath(QStringLiteral("Processados/RETORNO_%1.ret").arg(layout))));

    // The bank sends the same file again: reported, nothing applied twice.
    const QString depois = EstadoDoRetorno();
    // The same name and content again, now that the first copy has been moved away.
    escreveRetorno();
    const TSaida repetido =
        Espera(Inicia(Base() + QStringList{QStringLiteral("retorno"), arquivoRetorno}));
    QVERIFY2(repetido.Status == 0, qPrintable(repetido.Erro));
    QCOMPARE(repetido.Linhas.size(), 2);
    QVERIFY2(repetido.Linhas[0].startsWith(
                 QStringLiteral("RETORNO_%1.ret: já processado em ").arg(layout)),
             qPrintable(repetido.Linhas[0]));
    QCOMPARE(repetido.Linhas[1],
             QStringLiteral("Total: 1 arquivos, 0 eventos, 0 pagamentos (0,00), 0 parcelas "
                            "baixadas (0,00), 0 boletos baixados pelo banco, 0 não localizados, "
                            "0 já registrados"));
    // Nothing the return touches may differ from the state after the first run.
    QCOMPARE(EstadoDoRetorno(), depois);
    // One audit row for the file processed, none for the repetition.
    QCOMPARE(Conta(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE OPERACAO = "
                                  "'Processamento de retorno' AND VALOR_NOVO LIKE %1")
                       .arg(fuQuotedStr(QStringLiteral("Arquivo RETORNO_%1.ret: %2 eventos, %2 "
                                                       "pagamentos (%3), %2 parcelas baixadas%")
                                            .arg(layout)
                                            .arg(n)
                                            .arg(total)))),
             1);

    // A file of another company is refused whole: nothing changes and it stays in the folder.
    const auto escreve = [&pastaRetorno](const QString& nome, const std::string& conteudo) {
        // Returns the path even when opening fails, so the later checks on the file show the
        // failure.
        QFile arquivo(QDir(pastaRetorno).filePath(nome));
        if (arquivo.open(QIODevice::WriteOnly))
            arquivo.write(conteudo.data(), qint64(conteudo.size()));
        return arquivo.fileName();
    };
    // Same titles, agency and code, only another CNPJ.
    const QString alheio =
        escreve(QStringLiteral("OUTRA_%1.ret").arg(layout),
                RetornoTudoPago(titulos, layout == QLatin1String("CNAB400"), "11222333000181",
                                agencia.toStdString(), codigo.toStdString(),
                                pagamento.toString(QStringLiteral("ddMMyyyy")).toStdString()));
    const TSaida recusado = Espera(Inicia(Base() + QStringList{QStringLiteral("retorno"), alheio}));
    // A refused file gives status 1, prints nothing and stays in the folder.
    QCOMPARE(recusado.Status, 1);
    QVERIFY2(recusado.Erro.contains(QStringLiteral("é de outra conta ou empresa")),
             qPrintable(recusado.Erro));
    QVERIFY(recusado.Linhas.isEmpty());
    QVERIFY(QFile::exists(alheio));
    QCOMPARE(EstadoDoRetorno(), depois);
    // Removed so it is not there for later runs.
    QVERIFY(QFile::remove(alheio));

    // The first title paid again another day: stored for "Baixa Manual" and named.
    const QString deNovo = escreve(
        QStringLiteral("DE_NOVO_%1.ret").arg(layout),
        RetornoTudoPago({titulos.front()}, layout == QLatin1String("CNAB400"),
                        empresa.toStdString(), agencia.toStdString(), codigo.toStdString(),
                        pagamento.addDays(1).toString(QStringLiteral("ddMMyyyy")).toStdString()));
    // Only the first title, paid one day later than the first return.
    const TSaida pagoDeNovo =
        Espera(Inicia(Base() + QStringList{QStringLiteral("retorno"), deNovo}));
    QVERIFY2(pagoDeNovo.Status == 0, qPrintable(pagoDeNovo.Erro));
    // Three lines: the file's counts report one not located and no settlement, and the last one
    // names the installment already settled.
    QCOMPARE(pagoDeNovo.Linhas.size(), 3);
    QVERIFY2(
        pagoDeNovo.Linhas[1].contains(QStringLiteral("0 parcelas baixadas (0,00), 0 boletos "
                                                     "baixados pelo banco, 1 não localizados")),
        qPrintable(pagoDeNovo.Linhas[1]));
    QVERIFY2(pagoDeNovo.Linhas[2].contains(QStringLiteral("já estava baixada")),
             qPrintable(pagoDeNovo.Linhas[2]));
}

void TstBancoFerramenta::errosEmPortugues()
{
    // An unknown contract gives status 1 and a message naming installment and contract, with
    // nothing printed.
    const TSaida semContrato =
        Espera(Inicia(Base() + QStringList{QStringLiteral("emitir"), QStringLiteral("--contrato"),
                                           QStringLiteral("NAOEXISTE"),
                                           QStringLiteral("--parcelas"), QStringLiteral("1")}));
    QCOMPARE(semContrato.Status, 1);
    QVERIFY2(semContrato.Erro.contains(
                 QStringLiteral("Parcela 1 do contrato NAOEXISTE não encontrada.")),
             qPrintable(semContrato.Erro));
    QVERIFY(semContrato.Linhas.isEmpty());

    // Without --usuario the tool exits with 2, not with the 1 of the other errors below.
    const TSaida semUsuario =
        Espera(Inicia({QStringLiteral("--config"), m_config, QStringLiteral("remessa")}));
    QCOMPARE(semUsuario.Status, 2);
    QVERIFY(semUsuario.Erro.contains(QStringLiteral("--usuario")));

    const TSaida usuarioDesconhecido =
        Espera(Inicia({QStringLiteral("--config"), m_config, QStringLiteral("--usuario"),
                       QStringLiteral("NINGUEM"), QStringLiteral("remessa")}));
    QCOMPARE(usuarioDesconhecido.Status, 1);
    QVERIFY(usuarioDesconhecido.Erro.contains(QStringLiteral("Usuário NINGUEM não encontrado.")));

    // A list of installments with a non-number exits with 2 as well.
    const TSaida parcelasInvalidas =
        Espera(Inicia(Base() + QStringList{QStringLiteral("emitir"), QStringLiteral("--contrato"),
                                           QStringLiteral("1"), QStringLiteral("--parcelas"),
                                           QStringLiteral("1,x")}));
    QCOMPARE(parcelasInvalidas.Status, 2);
}

// As the screens: issuance refuses a paid installment and names it, the
// remittance leaves out a boleto whose validity the layout cannot carry and
// lists it; both do the rest and end with status 3.
void TstBancoFerramenta::emitirERemeterDeixamDeFora()
{
    // An earlier data row may have left CNAB 400 in the configuration.
    ExecutaSQL(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB240' WHERE ID = 1"));
    const auto [contrato, parcelas] = ParcelasAbertas(1, 3).value(0);
    QCOMPARE(parcelas.size(), 3);
    // The middle installment is settled by hand so issuance has to refuse it.
    ExecutaSQL(QStringLiteral("UPDATE TITULO T JOIN LOTE L ON L.ID = T.ID_LOTE SET "
                              "T.ID_TITULO_SITUACAO = 2, T.DATA_BAIXA = CURDATE(), "
                              "T.VALOR_PAGO = T.VALOR_TITULO WHERE L.CONTRATO = %1 AND "
                              "T.PARCELA = %2")
                   .arg(fuQuotedStr(contrato), parcelas[1]));
    const TSaida emitir = Espera(Inicia(
        Base() + QStringList{QStringLiteral("emitir"), QStringLiteral("--contrato"), contrato,
                             QStringLiteral("--parcelas"), parcelas.join(u','),
                             QStringLiteral("--saida"), m_pasta.filePath(QStringLiteral("fora"))}));
    // Status 3: two boletos issued and the last error line names the paid installment.
    QCOMPARE(emitir.Status, 3);
    QCOMPARE(emitir.Linhas.size(), 2);
    QCOMPARE(emitir.Erro.trimmed().split(u'\n').last(),
             QStringLiteral("Parcela %1 já está paga.").arg(parcelas[1]));
    // The refused installment got no nosso número.
    QVERIFY(Valor(QStringLiteral("SELECT T.NOSSO_NUMERO_BANCO FROM TITULO T JOIN LOTE L ON L.ID "
                                 "= T.ID_LOTE WHERE L.CONTRATO = %1 AND T.PARCELA = %2")
                      .arg(fuQuotedStr(contrato), parcelas[1]))
                .isNull());

    // The first boleto issued gets a validity of 1000 days.
    const QString longo = emitir.Linhas[0].section(u'\t', 0, 0);
    ExecutaSQL(
        QStringLiteral("UPDATE BOLETO SET DIAS_VALIDADE = 1000 WHERE ID_BOLETO = %1").arg(longo));
    const TSaida remessa = Espera(Inicia(Base() + QStringList{QStringLiteral("remessa")}));
    // Only one boleto goes, and the error text lists the one left out and why.
    QCOMPARE(remessa.Status, 3);
    QCOMPARE(remessa.Linhas.size(), 1);
    QCOMPARE(remessa.Linhas[0].section(u'\t', 1, 1), QStringLiteral("1"));
    QVERIFY2(remessa.Erro.contains(QStringLiteral("Ficaram fora da remessa")) &&
                 remessa.Erro.contains(QStringLiteral("vale 1000 dias após o vencimento")),
             qPrintable(remessa.Erro));
    // The boleto left out is not marked as sent.
    QCOMPARE(Conta(QStringLiteral("SELECT COALESCE(ENVIADO_BANCO, 0) FROM BOLETO WHERE "
                                  "ID_BOLETO = %1")
                       .arg(longo)),
             0);
}

// Two boletos issued, sent and confirmed by the bank; one cancelled: the next remittance holds
// its write-off, and the bank's write-off closes it. "boletos" shows each state on the way.
void TstBancoFerramenta::cicloDeBaixaPelaLinhaDeComando()
{
    // The returns below are built as CNAB 240 and the remittance is read for P segments.
    ExecutaSQL(
        QStringLiteral("UPDATE BANCO_CONFIGURACAO SET TIPO_LAYOUT = 'CNAB240' WHERE ID = 1"));
    const auto [contrato, parcelas] = ParcelasAbertas(1, 2).value(0);
    QCOMPARE(parcelas.size(), 2);
    const auto executa = [this](const QStringList& comando) {
        return Espera(Inicia(Base() + comando));
    };
    // Pairs each chosen installment with its state, taken from fields 2 and 7 of the tool's
    // "boletos" lines.
    const auto estados = [&] {
        QStringList linhas;
        for (const QString& linha :
             executa({QStringLiteral("boletos"), QStringLiteral("--contrato"), contrato}).Linhas)
            if (parcelas.contains(linha.section(u'\t', 1, 1)))
                linhas << linha.section(u'\t', 1, 1) + u':' + linha.section(u'\t', 6, 6);
        return linhas;
    };
    const TSaida emitir =
        executa({QStringLiteral("emitir"), QStringLiteral("--contrato"), contrato,
                 QStringLiteral("--parcelas"), parcelas.join(u','), QStringLiteral("--saida"),
                 m_pasta.filePath(QStringLiteral("ciclo-baixa"))});
    QVERIFY2(emitir.Status == 0, qPrintable(emitir.Erro));
    QCOMPARE(estados(), (QStringList{parcelas[0] + QStringLiteral(":Não enviado"),
                                     parcelas[1] + QStringLiteral(":Não enviado")}));
    // Status 3: a boleto of an earlier test stays out; ours go.
    const TSaida remessa = executa({QStringLiteral("remessa")});
    // Status 3 is accepted because the 1000-day boleto of the previous test is still left out.
    QVERIFY2(remessa.Status == 0 || remessa.Status == 3, qPrintable(remessa.Erro));
    std::vector<TTituloRemetido> titulos;
    // Keeps only this contract's titles, since the same remittance may carry boletos of earlier
    // tests.
    for (const TTituloRemetido& t : TitulosDaRemessa(remessa.Linhas.value(0).section(u'\t', 0, 0)))
        if (QString::fromStdString(t.Documento).trimmed().startsWith(contrato))
            titulos.push_back(t);
    QCOMPARE(int(titulos.size()), 2);
    QCOMPARE(estados(), (QStringList{parcelas[0] + QStringLiteral(":Enviado"),
                                     parcelas[1] + QStringLiteral(":Enviado")}));

    const std::string empresa =
        Valor(QStringLiteral("SELECT CPF_CNPJ FROM EMPRESA WHERE ID = 1")).toString().toStdString();
    const std::string agencia =
        Valor(QStringLiteral("SELECT AGENCIA FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString()
            .toStdString();
    const std::string codigo =
        Valor(QStringLiteral("SELECT CODIGO_CEDENTE FROM BANCO_CONFIGURACAO WHERE ID = 1"))
            .toString()
            .toStdString();
    const std::string hoje =
        QDate::currentDate().toString(QStringLiteral("ddMMyyyy")).toStdString();
    // Writes a CNAB 240 return with the given titles and event code and runs the tool on it; a
    // file that cannot be opened gives a default TSaida, whose -1 status fails the check.
    const auto retorno = [&](const QString& nome, const std::vector<TTituloRemetido>& eventos,
                             const std::string& ocorrencia) {
        const QString caminho = QDir(m_pasta.filePath(QStringLiteral("retorno"))).filePath(nome);
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::WriteOnly))
            return TSaida{};
        const std::string bytes =
            RetornoComOcorrencia(eventos, false, empresa, agencia, codigo, hoje, ocorrencia);
        arquivo.write(bytes.data(), qint64(bytes.size()));
        arquivo.close();
        return executa({QStringLiteral("retorno"), caminho});
    };
    // C044 02: entry confirmed.
    QCOMPARE(retorno(QStringLiteral("CONFIRMA.ret"), titulos, "02").Status, 0);
    QCOMPARE(estados(), (QStringList{parcelas[0] + QStringLiteral(":Registrado"),
                                     parcelas[1] + QStringLiteral(":Registrado")}));

    // Asks for the first installment's cancellation; the tool must print "1\t1".
    const TSaida cancelar = executa({QStringLiteral("cancelar"), QStringLiteral("--contrato"),
                                     contrato, QStringLiteral("--parcelas"), parcelas[0]});
    QVERIFY2(cancelar.Status == 0, qPrintable(cancelar.Erro));
    QCOMPARE(cancelar.Linhas, QStringList{QStringLiteral("1\t1")});
    QCOMPARE(estados(), (QStringList{parcelas[0] + QStringLiteral(":Baixa solicitada"),
                                     parcelas[1] + QStringLiteral(":Registrado")}));

    // The next remittance holds the write-off (C004 02) of the cancelled boleto only.
    const TSaida baixa = executa({QStringLiteral("remessa")});
    QVERIFY2(baixa.Status == 0 || baixa.Status == 3, qPrintable(baixa.Erro));
    // The second and third fields of the remittance line must read 0 and 1.
    QCOMPARE(baixa.Linhas.value(0).section(u'\t', 1, 2), QStringLiteral("0\t1"));
    QFile arquivo(baixa.Linhas.value(0).section(u'\t', 0, 0));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QStringList movimentos;
    // Takes the movement code at 15..16 and the nosso número at 42..56 of each P segment.
    for (const QByteArray& linha : arquivo.readAll().split('\n'))
        if (linha.size() >= 240 && linha.mid(7, 1) == "3" && linha.mid(13, 1) == "P")
            movimentos << QString::fromLatin1(linha.mid(15, 2) + ' ' + linha.mid(42, 15));
    QCOMPARE(movimentos,
             QStringList{QStringLiteral("02 ") + QString::fromStdString(titulos[0].NossoNumero)});

    // C044 09: written off.
    QCOMPARE(retorno(QStringLiteral("BAIXA.ret"), {titulos[0]}, "09").Status, 0);
    QCOMPARE(estados(), (QStringList{parcelas[0] + QStringLiteral(":Baixado"),
                                     parcelas[1] + QStringLiteral(":Registrado")}));
}

QTEST_MAIN(TstBancoFerramenta)
#include "tst_banco_ferramenta.moc"
