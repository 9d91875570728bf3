// The boleto PDF renderer: text and barcode read back from the document with poppler and zbar,
// template errors, output names, the instruction lines, and the "pdf" subcommand.

#include "collection/CobBoleto.h"
#include "collection/CobBoletoDados.h"
#include "collection/CobBoletoMensagem.h"
#include "collection/CobBoletoModelo.h"
#include "collection/CobBoletoNomeArquivo.h"
#include "collection/CobBoletoPDF.h"
#include "collection/CobBoletoTexto.h"
#include "collection/CobCodigoBarrasI25.h"
#include "collection/CobException.h"
#include "collection/CobTitulo.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// A Caixa collection as the application fills it, with its renderer linked.
struct TLote
{
    // Declared before Boleto, so Boleto is destroyed first while the renderer it points to still
    // exists.
    TCobBoletoPDF Renderer;
    TCobBoleto Boleto;

    // Builds a Caixa collection with one fixed cedente and no titles; each test adds titles
    // through Titulo and then sets the renderer's NomeArquivo before calling GerarPDF.
    TLote()
    {
        // Links the collection to this renderer; semColecaoOuTitulos shows that an unlinked
        // renderer refuses to render.
        Boleto.SetCobBoletoFC(&Renderer);
        Renderer.ArquivoModelo = TCobBoletoPDF::ModeloPadrao();
        // A folder that does not exist, so no logo image is found and the logo box shows the
        // bank's name; the "logo ausente" row looks for "CAIXA", and the logo test points DirLogo
        // at a real folder instead.
        Renderer.DirLogo = "/nenhuma/pasta";
        Boleto.Banco().SetTipoCobranca(cobCaixaEconomica);
        // These lines reach the printed page; the "orientações" row looks for the first of them.
        Boleto.Banco().SetOrientacoesBanco(
            {"SAC CAIXA: 0800 726 0101", "Ouvidoria: 0800 725 7474", "caixa.gov.br"});
        TCobCedente& c = Boleto.Cedente();
        c.Nome = "Loteadora São José Ltda";
        // Given already formatted; the "cedente" row expects it printed in the same form.
        c.SetCNPJCPF("11.222.333/0001-81");
        c.SetAgencia("284");
        c.SetConta("1234");
        c.ContaDigito = "5";
        c.CodigoCedente = "123456";
        c.Logradouro = "Avenida Brasil";
        c.NumeroRes = "1500";
        c.Bairro = "Jardim Paulistano";
        c.Cidade = "Ribeirão Preto";
        c.UF = "SP";
        c.CEP = "14020-260";
    }

    // Due 2026-03-10, interest 0.17 per day from the due date, fine 2 %, payable 30 days.
    TCobTitulo& Titulo(const std::string& nossoNumero, const char* valor, const char* pagador)
    {
        // The title is created inside the collection's list and returned by reference, so the
        // caller's changes go to the title that gets rendered.
        TCobTitulo& t = Boleto.CriarTituloNaLista();
        t.NumeroDocumento = "1020007";
        t.SetCarteira("RG");
        t.SetNossoNumero(nossoNumero);
        t.SetVencimento(TCobDate::FromYMD(2026, 3, 10));
        t.DataDocumento = TCobDate::FromYMD(2026, 2, 1);
        t.DataProcessamento = TCobDateTime::FromIso("2026-02-02T09:00:00");
        // The value goes in as text with a decimal point, for example "1234.56", and the page
        // shows it as "1.234,56".
        t.SetValorDocumento(TCobMoney::FromText(valor));
        t.ValorMoraJuros = TCobMoney::FromText("0.17");
        // Interest starts on the due date itself, which gives the "após o vencimento" wording
        // rather than "a partir de" a date.
        t.DataMoraJuros = t.Vencimento();
        // A 2 percent fine on 1234.56 is 24.6912, which the "multa" row expects on the page as "R$
        // 24,69".
        t.PercentualMulta = 2;
        // Thirty days after the due date, printed as "Não Receber após 30 dias".
        t.DataLimitePagto = t.Vencimento().AddDays(30);
        t.Sacado.NomeSacado = pagador;
        // Stored as bare digits; the page shows it as 529.982.247-25 after formatting.
        t.Sacado.CNPJCPF = "52998224725";
        t.Sacado.Logradouro = "Rua das Acácias";
        t.Sacado.Numero = "10";
        t.Sacado.Bairro = "Centro";
        t.Sacado.Cidade = "São Paulo";
        t.Sacado.UF = "SP";
        t.Sacado.CEP = "01001000";
        // Only the first line is checked in textoDoBoleto; the mensagem test replaces these lines
        // with "Parcela 1".
        t.Mensagem = {"REF A PARCELA 7 MARÇO 2026", "QD 5 LT 12"};
        return t;
    }
};

// Runs a program, feeds it the given bytes on standard input and returns its standard output. When
// the program does not start, or exits with a nonzero code, it returns a marker in angle brackets
// instead, so tests can compare the result as text; the marker for a failed exit carries the code
// and standard error.
QString Executar(const QString& programa, const QStringList& argumentos,
                 const QByteArray& entrada = {})
{
    QProcess processo;
    processo.start(programa, argumentos);
    if (!processo.waitForStarted())
        return QStringLiteral("<não iniciou: %1>").arg(programa);
    processo.write(entrada);
    // Closing standard input gives the child end of input; without it a program that reads all of
    // stdin, such as the pdf subcommand, would keep waiting.
    processo.closeWriteChannel();
    // Waits up to two minutes, which leaves time for rasterizing a page at 300 dpi.
    processo.waitForFinished(120000);
    if (processo.exitCode() != 0)
        return QStringLiteral("<saída %1: %2>")
            .arg(processo.exitCode())
            .arg(QString::fromUtf8(processo.readAllStandardError()));
    return QString::fromUtf8(processo.readAllStandardOutput());
}

QString TextoDoPdf(const QString& pdf)
{
    // The "-" destination makes pdftotext write the text to standard output, where Executar
    // collects it.
    return Executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

// The names of the fonts the document embeds, sorted.
QStringList Fontes(const QString& pdf)
{
    QStringList nomes;
    const QStringList linhas = Executar(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    // Starts at index 2 to skip the two header lines of the pdffonts table; the first word of each
    // remaining line is the font name.
    for (qsizetype i = 2; i < linhas.size(); ++i)
        if (!linhas[i].trimmed().isEmpty())
            nomes << linhas[i].section(QLatin1Char(' '), 0, 0);
    // Sorted, so the comparison does not depend on the order pdffonts lists the fonts in; expected
    // lists must be given in sorted order too.
    nomes.sort();
    return nomes;
}

// Reads the page count from pdfinfo's "Pages:" line; returns -1 when the line is missing, which
// also covers a failed run that returned a marker.
int Paginas(const QString& pdf)
{
    const QString info = Executar(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& linha : info.split(QLatin1Char('\n')))
        if (linha.startsWith(QLatin1String("Pages:")))
            return linha.mid(6).trimmed().toInt();
    return -1;
}

// The barcode as a reader sees it: the page scanned at 300 dpi and decoded.
QString CodigoLido(const QString& pdf, const QString& pasta)
{
    const QString prefixo = QDir(pasta).filePath(QStringLiteral("pagina"));
    // Only page 1 is rasterized, and at 300 dpi, so the narrow bars are wide enough in pixels for
    // zbar to decode the barcode.
    Executar(QStringLiteral("pdftoppm"),
             {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
              pdf, prefixo});
    // The PNG name that pdftoppm gives page 1 under this prefix.
    const QString png = prefixo + QStringLiteral("-1.png");
    // The quiet and raw options make zbarimg print only the decoded digits, with no symbology
    // prefix; trimmed drops the trailing newline so the result can be compared with the 44-digit
    // code.
    return Executar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"),
                                                QStringLiteral("--nodbus"), png})
        .trimmed();
}

QString Q(const std::string& texto)
{
    // Takes the bytes as UTF-8, which the accented names in these tests depend on.
    return QString::fromStdString(texto);
}

} // namespace

class TstBoletoPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textoDoBoleto_data();
    void textoDoBoleto();
    void codigoDeBarrasLido_data();
    void codigoDeBarrasLido();
    void erroNoModelo_data();
    void erroNoModelo();
    void semColecaoOuTitulos();
    void nomeDoArquivo_data();
    void nomeDoArquivo();
    void nomeSemPasta();
    void propriedadesDoDocumento();
    void fontesDoDocumento_data();
    void fontesDoDocumento();
    void nomeArquivoBoleto_data();
    void nomeArquivoBoleto();
    void logo();
    void mensagem_data();
    void mensagem();
    void preencherTexto_data();
    void preencherTexto();
    void elementosI25();
    void subcomandoPdf();
    void subcomandoPdfRecusaModeloAusente();
};

// Each row is a piece of text that must appear in the rendered document; textoDoBoleto builds the
// same title and checks each row against the full page text.
void TstBoletoPdf::textoDoBoleto_data()
{
    QTest::addColumn<QString>("esperado");
    // A separate collection with the same title as the one textoDoBoleto renders, used only to
    // compute the expected digitable line from the bank's own routines.
    TLote lote;
    TCobTitulo& t = lote.Titulo("42", "1234.56", "José da Conceição Araújo");
    const std::string barras = lote.Boleto.Banco().MontarCodigoBarras(t);
    QTest::newRow("linha digitável") << Q(lote.Boleto.Banco().MontarLinhaDigitavel(barras, t));
    // Nosso número "42" printed in its long padded form with a check digit, as the Caixa layout
    // prints it.
    QTest::newRow("nosso número") << QStringLiteral("14000000000000042-1");
    QTest::newRow("beneficiário") << QStringLiteral("0284/123456-0");
    QTest::newRow("pagador") << QStringLiteral(
        "José da Conceição Araújo - CPF/CNPJ: 529.982.247-25");
    QTest::newRow("endereço do pagador") << QStringLiteral("CEP 01001-000 - São Paulo/SP");
    QTest::newRow("cedente") << QStringLiteral(
        "Loteadora São José Ltda - CNPJ: 11.222.333/0001-81");
    QTest::newRow("endereço do cedente") << QStringLiteral(
        "Avenida Brasil, 1500 - Jardim Paulistano - Ribeirão Preto/SP - CEP 14020-260");
    QTest::newRow("valor") << QStringLiteral("1.234,56");
    QTest::newRow("vencimento") << QStringLiteral("10/03/2026");
    QTest::newRow("data do documento") << QStringLiteral("01/02/2026");
    QTest::newRow("processamento") << QStringLiteral("02/02/2026");
    QTest::newRow("banco") << QStringLiteral("104-0");
    QTest::newRow("local") << QStringLiteral(
        "Preferencialmente nas Casas Lotéricas até o valor limite");
    QTest::newRow("mensagem") << QStringLiteral("REF A PARCELA 7 MARÇO 2026");
    QTest::newRow("juros") << QStringLiteral(
        "Cobrar juros de R$ 0,17 por dia de atraso para pagamento após o vencimento.");
    // 2 percent of 1234.56, the value Titulo sets.
    QTest::newRow("multa") << QStringLiteral("Multa de R$ 24,69 após o vencimento.");
    QTest::newRow("limite") << QStringLiteral("Não Receber após 30 dias");
    QTest::newRow("orientações") << QStringLiteral("SAC CAIXA: 0800 726 0101");
    QTest::newRow("recibo") << QStringLiteral("Recibo do Pagador");
    QTest::newRow("ficha") << QStringLiteral("Autenticação Mecânica - Ficha de Compensação");
    // Present because TLote points DirLogo at a missing folder, so the logo box falls back to the
    // bank's name.
    QTest::newRow("logo ausente") << QStringLiteral("CAIXA");
}

void TstBoletoPdf::textoDoBoleto()
{
    QFETCH(QString, esperado);
    QTemporaryDir pasta;
    TLote lote;
    lote.Titulo("42", "1234.56", "José da Conceição Araújo");
    lote.Renderer.NomeArquivo = QDir(pasta.path()).filePath(QStringLiteral("b.pdf")).toStdString();
    lote.Boleto.GerarPDF();
    // Both sides are simplified, so line breaks and runs of spaces that pdftotext adds between
    // cells do not break the match.
    const QString texto = TextoDoPdf(Q(lote.Renderer.ArquivoGerado())).simplified();
    // On failure the whole extracted text is printed, to show what the page held instead.
    QVERIFY2(texto.contains(esperado.simplified()), qPrintable(texto));
}

void TstBoletoPdf::codigoDeBarrasLido_data()
{
    QTest::addColumn<QString>("nossoNumero");
    QTest::addColumn<QString>("valor");
    // Covers the smallest value, a common one, and a 15-digit nosso número with the largest value
    // these rows use.
    QTest::newRow("um centavo") << QStringLiteral("1") << QStringLiteral("0.01");
    QTest::newRow("valor comum") << QStringLiteral("42") << QStringLiteral("1234.56");
    QTest::newRow("valor máximo") << QStringLiteral("999999999999999")
                                  << QStringLiteral("99999999.99");
}

void TstBoletoPdf::codigoDeBarrasLido()
{
    QFETCH(QString, nossoNumero);
    QFETCH(QString, valor);
    QTemporaryDir pasta;
    TLote lote;
    TCobTitulo& t = lote.Titulo(nossoNumero.toStdString(), valor.toUtf8().constData(), "Ana");
    const QString barras = Q(lote.Boleto.Banco().MontarCodigoBarras(t));
    // Checks the code length before rendering, so a wrong code fails here and not as an unreadable
    // scan.
    QCOMPARE(barras.size(), 44);
    lote.Renderer.NomeArquivo = QDir(pasta.path()).filePath(QStringLiteral("b.pdf")).toStdString();
    lote.Boleto.GerarPDF();
    // The bars drawn on the page must decode back to exactly the code the bank built.
    QCOMPARE(CodigoLido(Q(lote.Renderer.ArquivoGerado()), pasta.path()), barras);
}

void TstBoletoPdf::erroNoModelo_data()
{
    // The rows show ArquivoModelo taking either a file path or the template text itself; the
    // messages for template text carry the line number of the faulty element.
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("não assinalado")
        << QString()
        << QStringLiteral("Caminho ou o arquivo de impressão do boleto não assinalado.");
    QTest::newRow("arquivo ausente")
        << QStringLiteral("/nao/existe/Boleto.modelo")
        << QStringLiteral(
               "Caminho do arquivo de impressão do boleto \"/nao/existe/Boleto.modelo\" inválido.");
    // An upper-case extension is still handled as a path and reported as an invalid path.
    QTest::newRow("extensão em maiúsculas")
        << QStringLiteral("/nao/existe/BOLETO.MODELO")
        << QStringLiteral(
               "Caminho do arquivo de impressão do boleto \"/nao/existe/BOLETO.MODELO\" inválido.");
    QTest::newRow("elemento desconhecido")
        << QStringLiteral("# teste\nquadrado x=1\n")
        << QStringLiteral("Modelo do boleto, linha 2: tipo de elemento desconhecido \"quadrado\" "
                          "(use pagina, campo, texto, linha, logo ou codigobarras)");
    QTest::newRow("campo desconhecido")
        << QStringLiteral("texto x=1 y=1 l=10 a=5 valor=\"{Titulo.Cor}\"\n")
        << QStringLiteral("Modelo do boleto, linha 1: campo desconhecido {Titulo.Cor}");
    QTest::newRow("fora da página")
        << QStringLiteral("campo x=200 y=1 l=20 a=5\n")
        << QStringLiteral("Modelo do boleto, linha 1: elemento fora da página");
    // A decimal comma is refused; numbers need a decimal point.
    QTest::newRow("número inválido")
        << QStringLiteral("campo x=1,5 y=1 l=20 a=5\n")
        << QStringLiteral(
               "Modelo do boleto, linha 1: \"x\" deve ser um número (com ponto decimal): \"1,5\"");
    QTest::newRow("aspas abertas")
        << QStringLiteral("texto x=1 y=1 l=10 a=5 valor=\"abc\n")
        << QStringLiteral("Modelo do boleto, linha 1: texto sem aspas de fechamento");
    QTest::newRow("atributo desconhecido")
        << QStringLiteral("linha x=1 y=1 x2=5 y2=1 cor=#000000\n")
        << QStringLiteral("Modelo do boleto, linha 1: atributo \"cor\" desconhecido em linha");
    // A template that holds only comments has no element to print and is refused.
    QTest::newRow("vazio") << QStringLiteral("# só comentário\n")
                           << QStringLiteral(
                                  "Modelo do boleto vazio: nenhum elemento para imprimir");
}

// A faulty template stops the rendering with its message and leaves the previous file alone.
void TstBoletoPdf::erroNoModelo()
{
    QFETCH(QString, modelo);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("b.pdf"));
    {
        // Writes a previous file under the output name, so the test can see that a failed render
        // does not touch it.
        QFile anterior(saida);
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    TLote lote;
    lote.Titulo("42", "10.00", "Ana");
    lote.Renderer.ArquivoModelo = modelo.toStdString();
    lote.Renderer.NomeArquivo = saida.toStdString();
    // Stays empty when GerarPDF throws nothing, which then fails the comparison with the expected
    // message.
    QString erro;
    try {
        lote.Boleto.GerarPDF();
    } catch (const ECobException& e) {
        erro = QString::fromUtf8(e.what());
    }
    QCOMPARE(erro, mensagem);
    QFile arquivo(saida);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(arquivo.readAll(), QByteArray("anterior"));
    // No other file, hidden ones included, may be left in the folder, so a failed render leaves
    // nothing of a partial output behind.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("b.pdf")});
}

void TstBoletoPdf::semColecaoOuTitulos()
{
    // Returns the exception's message, or an empty string when rendering succeeds.
    auto erro = [](TCobBoletoFCClass& renderer) {
        try {
            renderer.GerarPDF();
        } catch (const ECobException& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // A renderer never linked to a collection.
    TCobBoletoPDF solto;
    QCOMPARE(erro(solto), QStringLiteral("Componente não está associado a CobBoleto"));
    TLote lote;
    // Linked to a collection that has no titles yet.
    QCOMPARE(erro(lote.Renderer), QStringLiteral("Lista de Boletos está vazia"));
    lote.Titulo("42", "10.00", "Ana");
    // The index counts from zero, so index 1 with one title is reported as boleto number 2 of 1.
    lote.Renderer.IndiceImprimirIndividual = 1;
    QCOMPARE(erro(lote.Renderer),
             QStringLiteral("O boleto de número 2 não existe na lista (1 boletos)"));
}

void TstBoletoPdf::nomeDoArquivo_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    // The renderer forces the .pdf extension: upper case is lowered, another extension is
    // replaced, a missing one is added, and a bare folder with a trailing slash gets the name
    // boleto.pdf.
    QTest::newRow("extensão maiúscula") << QStringLiteral("boleto_quadra_5_lote_12_parcela_3.PDF")
                                        << QStringLiteral("boleto_quadra_5_lote_12_parcela_3.pdf");
    QTest::newRow("outra extensão") << QStringLiteral("boleto.txt") << QStringLiteral("boleto.pdf");
    QTest::newRow("sem extensão") << QStringLiteral("parcela") << QStringLiteral("parcela.pdf");
    // The subfolder does not exist in the fresh temporary folder, so this row also needs the
    // renderer to create it.
    QTest::newRow("só a pasta") << QStringLiteral("boletos/")
                                << QStringLiteral("boletos/boleto.pdf");
}

void TstBoletoPdf::nomeDoArquivo()
{
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    QTemporaryDir pasta;
    TLote lote;
    lote.Titulo("42", "10.00", "Ana");
    lote.Renderer.NomeArquivo = QDir(pasta.path()).filePath(nome).toStdString();
    lote.Boleto.GerarPDF();
    const QString caminho = QDir(pasta.path()).filePath(esperado);
    // ArquivoGerado reports the name after this correction, not the name that was set.
    QCOMPARE(Q(lote.Renderer.ArquivoGerado()), caminho);
    QVERIFY(QFileInfo(caminho).isFile());
    // One title gives one page.
    QCOMPARE(Paginas(caminho), 1);
}

// A name without a folder goes to the application's folder.
void TstBoletoPdf::nomeSemPasta()
{
    TLote lote;
    lote.Titulo("42", "10.00", "Ana");
    // No folder and an upper-case extension, so both the folder rule and the extension rule apply.
    lote.Renderer.NomeArquivo = "tst_boleto_pdf_sem_pasta.PDF";
    lote.Boleto.GerarPDF();
    const QString esperado = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(QStringLiteral("tst_boleto_pdf_sem_pasta.pdf"));
    // The result is read before the file is removed and checked afterwards, so the file is removed
    // even when a check fails.
    const bool existe = QFile::exists(esperado);
    QFile::remove(esperado);
    QCOMPARE(Q(lote.Renderer.ArquivoGerado()), esperado);
    QVERIFY(existe);
}

// Viewers show title, subject and keywords "Boleto" and the software house as
// author, creator and producer; the pages still read as before.
void TstBoletoPdf::propriedadesDoDocumento()
{
    QTemporaryDir pasta;
    TLote lote;
    lote.Titulo("42", "10.00", "Ana");
    // A second title, so the document has two pages and the properties are checked on a document
    // with more than one page.
    lote.Titulo("43", "11.00", "Ana");
    // Holds an ampersand, an em dash and accents, so the metadata must keep characters outside
    // ASCII intact.
    lote.Renderer.SoftwareHouse = "Glebrano Sistemas & Cia — São Paulo";
    lote.Renderer.NomeArquivo = QDir(pasta.path()).filePath(QStringLiteral("b.pdf")).toStdString();
    lote.Boleto.GerarPDF();
    const QString caminho = Q(lote.Renderer.ArquivoGerado());
    QMap<QString, QString> propriedades;
    for (const QString& linha : Executar(QStringLiteral("pdfinfo"), {caminho}).split('\n')) {
        // Splits at the first colon only, so values that hold colons, such as CreationDate's time,
        // stay whole; lines with no colon, or one at the start, are skipped.
        const qsizetype doisPontos = linha.indexOf(QLatin1Char(':'));
        if (doisPontos > 0)
            propriedades[linha.left(doisPontos)] = linha.mid(doisPontos + 1).trimmed();
    }
    for (const char* campo : {"Title", "Subject", "Keywords"})
        QCOMPARE(propriedades.value(QLatin1String(campo)), QStringLiteral("Boleto"));
    for (const char* campo : {"Author", "Creator", "Producer"})
        QCOMPARE(propriedades.value(QLatin1String(campo)),
                 QStringLiteral("Glebrano Sistemas & Cia — São Paulo"));
    QVERIFY(!propriedades.value(QStringLiteral("CreationDate")).isEmpty());
    QCOMPARE(propriedades.value(QStringLiteral("Pages")), QStringLiteral("2"));
    QVERIFY(TextoDoPdf(caminho).contains(QStringLiteral("Ana")));
    // A reader finds the update through the cross-reference chain without
    // having to repair the file.
    QProcess leitor;
    leitor.start(QStringLiteral("pdfinfo"), {caminho});
    QVERIFY(leitor.waitForFinished(60000));
    // Any warning pdfinfo prints on standard error fails the test, since the text must be empty.
    QCOMPARE(QString::fromUtf8(leitor.readAllStandardError()), QString());
}

void TstBoletoPdf::nomeArquivoBoleto_data()
{
    QTest::addColumn<QString>("quadra");
    QTest::addColumn<QString>("lote");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("comum") << QStringLiteral("5") << QStringLiteral("12")
                           << QStringLiteral("boleto_quadra_5_lote_12_parcela_3.pdf");
    QTest::newRow("acentos ficam") << QStringLiteral("Ipê A") << QStringLiteral("12")
                                   << QStringLiteral("boleto_quadra_Ipê A_lote_12_parcela_3.pdf");
    // Slashes, backslashes and the newline each become an underscore, while dots, accents and
    // spaces stay, as the expected names show.
    QTest::newRow("barras e controle")
        << QStringLiteral("../../etc") << QStringLiteral("1\\2\n")
        << QStringLiteral("boleto_quadra_.._.._etc_lote_1_2__parcela_3.pdf");
}

void TstBoletoPdf::nomeArquivoBoleto()
{
    QFETCH(QString, quadra);
    QFETCH(QString, lote);
    QFETCH(QString, esperado);
    // Quadra, lote and parcela "3" fill the fixed pattern
    // boleto_quadra_<quadra>_lote_<lote>_parcela_<parcela>.pdf.
    QCOMPARE(Q(NomeArquivoBoleto(quadra.toStdString(), lote.toStdString(), "3")), esperado);
}

// The logo file fills the logo box; without it the box shows the bank's name.
void TstBoletoPdf::fontesDoDocumento_data()
{
    QTest::addColumn<QString>("pagador");
    QTest::addColumn<QStringList>("fontes");
    // The two shipped faces, regular and bold, that the page uses for its text.
    const QStringList preparadas = {QStringLiteral("DejaVuSansBoleto"),
                                    QStringLiteral("DejaVuSansBoleto-Bold")};
    QTest::newRow("acentos") << QStringLiteral("José da Conceição Araújo") << preparadas;
    // Georgian letters are not in the shipped faces: they come from the system's DejaVu Sans.
    QTest::newRow("letras de fora")
        << QStringLiteral("ნინო Araújo")
        << QStringList{QStringLiteral("DejaVuSans"), preparadas[0], preparadas[1]};
}

// The shipped faces draw the template's "DejaVu Sans"; a character they lack still reaches the
// page and its text.
void TstBoletoPdf::fontesDoDocumento()
{
    QFETCH(QString, pagador);
    QFETCH(QStringList, fontes);
    QTemporaryDir pasta;
    TLote lote;
    // The payer name is the only part that changes between rows, so any extra face the document
    // embeds comes from it.
    lote.Titulo("42", "10.00", pagador.toUtf8().constData());
    lote.Renderer.NomeArquivo = QDir(pasta.path()).filePath(QStringLiteral("b.pdf")).toStdString();
    lote.Boleto.GerarPDF();
    const QString pdf = Q(lote.Renderer.ArquivoGerado());
    // Checks exactly which faces are embedded: only the shipped pair for accented Latin text, plus
    // the system face when a letter is missing from them.
    QCOMPARE(Fontes(pdf), fontes);
    const QString texto = TextoDoPdf(pdf).simplified();
    // The Georgian letters must be extracted as text as well, not only drawn.
    QVERIFY2(texto.contains(pagador + QStringLiteral(" - CPF/CNPJ: 529.982.247-25")),
             qPrintable(texto));
}

void TstBoletoPdf::logo()
{
    QTemporaryDir pasta;
    // A plain 120 by 40 image in one colour is enough to count embedded images.
    QImage imagem(120, 40, QImage::Format_RGB32);
    imagem.fill(QColor(0x00, 0x5C, 0xA9));
    // Named after bank number 104, the value {Banco.Numero} prints, so the renderer finds it under
    // DirLogo.
    QVERIFY(imagem.save(QDir(pasta.path()).filePath(QStringLiteral("104.bmp"))));
    // Counts the rows pdfimages lists, less its two header lines.
    auto imagens = [](const QString& pdf) {
        return Executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size() -
               2;
    };

    TLote lote;
    lote.Titulo("42", "10.00", "Ana");
    lote.Renderer.NomeArquivo =
        QDir(pasta.path()).filePath(QStringLiteral("sem.pdf")).toStdString();
    lote.Boleto.GerarPDF();
    // DirLogo still points at TLote's missing folder, so no image is embedded.
    QCOMPARE(imagens(Q(lote.Renderer.ArquivoGerado())), 0);

    // The same collection is rendered again, now with the folder that holds 104.bmp, under another
    // name so the first file stays as it was.
    lote.Renderer.DirLogo = pasta.path().toStdString();
    lote.Renderer.NomeArquivo =
        QDir(pasta.path()).filePath(QStringLiteral("com.pdf")).toStdString();
    lote.Boleto.GerarPDF();
    // The logo is drawn once in each of the page's two parts.
    QCOMPARE(imagens(Q(lote.Renderer.ArquivoGerado())), 2); // recibo and ficha
}

using TAjuste = std::function<void(TCobTitulo&)>;

void TstBoletoPdf::mensagem_data()
{
    // Each row holds a change applied to the title and the full list of lines expected from
    // MontarMensagemBoleto.
    QTest::addColumn<TAjuste>("ajuste");
    QTest::addColumn<QStringList>("esperado");
    // Rows after the first start from a title without interest, fine or last payment day.
    QTest::newRow("no prazo") << TAjuste()
                              << QStringList{QStringLiteral("Parcela 1"),
                                             QStringLiteral("Cobrar juros de R$ 0,17 por dia de "
                                                            "atraso para pagamento após o "
                                                            "vencimento."),
                                             QStringLiteral("Multa de R$ 10,00 após o vencimento."),
                                             QStringLiteral("Não Receber após 30 dias")};
    // A limit equal to the due date gives the wording for no days after it.
    QTest::newRow("validade zero") << TAjuste([](TCobTitulo& t) {
        t.DataLimitePagto = t.Vencimento();
    }) << QStringList{QStringLiteral("Parcela 1"), QStringLiteral("Não Receber após o Vencimento")};
    // A function that does nothing is not empty, so the reset in mensagem still runs and only the
    // message line is left.
    QTest::newRow("sem data limite")
        << TAjuste([](TCobTitulo&) {}) << QStringList{QStringLiteral("Parcela 1")};
    // A start date two days after the due date changes the wording to "a partir de" that date, and
    // the large value shows the thousands separator.
    QTest::newRow("juros a partir de outra data")
        << TAjuste([](TCobTitulo& t) {
               t.ValorMoraJuros = TCobMoney::FromText("1234.5");
               t.DataMoraJuros = TCobDate::FromYMD(2026, 3, 12);
           })
        << QStringList{QStringLiteral("Parcela 1"),
                       QStringLiteral("Cobrar juros de R$ 1.234,50 por dia de atraso para "
                                      "pagamento a partir de 12/03/2026")};
    // With a monthly rate the value prints as a percentage and, without a date, with no start
    // date.
    QTest::newRow("juros mensais sem data")
        << TAjuste([](TCobTitulo& t) {
               t.ValorMoraJuros = TCobMoney::FromText("2.5");
               t.DataMoraJuros = {};
               t.CodigoMoraJuros = cjTaxaMensal;
           })
        << QStringList{QStringLiteral("Parcela 1"),
                       QStringLiteral("Cobrar juros de 2,5% ao mês de atraso")};
    // 2 percent of 333.33 is 6.6666; the expected R$ 6,66 shows the fine truncated rather than
    // rounded, and a fine date gives the "a partir de" wording.
    QTest::newRow("multa truncada e datada")
        << TAjuste([](TCobTitulo& t) {
               t.SetValorDocumento(TCobMoney::FromText("333.33"));
               t.PercentualMulta = 2;
               t.DataMulta = TCobDate::FromYMD(2026, 3, 11);
           })
        << QStringList{QStringLiteral("Parcela 1"),
                       QStringLiteral("Cobrar multa de R$ 6,66 para pagamento a partir de "
                                      "11/03/2026")};
    QTest::newRow("protesto, abatimento e descontos")
        << TAjuste([](TCobTitulo& t) {
               // 15 March is five calendar days after the 10 March due date.
               t.SetDataProtesto(TCobDate::FromYMD(2026, 3, 15));
               t.ValorAbatimento = TCobMoney::FromText("5");
               t.DataAbatimento = TCobDate::FromYMD(2026, 3, 1);
               t.ValorDesconto = TCobMoney::FromText("3");
               t.DataDesconto = TCobDate::FromYMD(2026, 3, 5);
               // A second discount with no date prints as a per-day discount for early payment.
               t.ValorDesconto2 = TCobMoney::FromText("0.1");
           })
        << QStringList{
               QStringLiteral("Parcela 1"),
               QStringLiteral("Protestar em 5 dias corridos após o vencimento"),
               QStringLiteral("Conceder abatimento de R$ 5,00 para pagamento ate 01/03/2026"),
               QStringLiteral("Conceder desconto de R$ 3,00 para pagamento até 05/03/2026"),
               QStringLiteral("Conceder desconto de R$ 0,10 por dia de antecipaçao")};
    QTest::newRow("protesto em dias úteis")
        << TAjuste([](TCobTitulo& t) {
               t.TipoDiasProtesto = diUteis;
               // Counting Wednesday 11, Thursday 12 and Friday 13 March after Tuesday 10 March,
               // the 13th is the third business day.
               t.SetDataProtesto(TCobDate::FromYMD(2026, 3, 13));
           })
        << QStringList{QStringLiteral("Parcela 1"),
                       QStringLiteral("Protestar no 3º dia útil após o vencimento")};
}

void TstBoletoPdf::mensagem()
{
    // Rows whose function is not empty first clear interest, fine and last payment day, so each
    // row tests only what its function sets.
    QFETCH(TAjuste, ajuste);
    QFETCH(QStringList, esperado);
    TLote lote;
    TCobTitulo& t = lote.Titulo("1", "500.00", "Ana");
    t.Mensagem = {"Parcela 1"};
    if (ajuste) {
        t.ValorMoraJuros = {};
        t.PercentualMulta = 0;
        t.DataLimitePagto = {};
        ajuste(t);
    }
    QStringList linhas;
    // With true, the instructions follow the title's own message lines.
    for (const std::string& linha : MontarMensagemBoleto(t, true))
        linhas << Q(linha);
    QCOMPARE(linhas, esperado);
    // With false, only the title's own message lines come back.
    QCOMPARE(MontarMensagemBoleto(t, false), std::vector<std::string>{"Parcela 1"});
}

void TstBoletoPdf::preencherTexto_data()
{
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<QString>("esperado");
    // Each field is formatted by its type: number as is, date as dd/mm/yyyy, money and percentage
    // with a comma and two decimals, and a parcela that was never set as 0.
    QTest::newRow("campos por tipo")
        << QStringLiteral("{Banco.Numero} {Titulo.Vencimento} {Titulo.ValorDocumento} "
                          "{Titulo.PercentualMulta} {Titulo.Parcela}")
        << QStringLiteral("104 10/03/2026 1.234,56 2,00 0");
    QTest::newRow("data não definida")
        << QStringLiteral("<{Titulo.DataDesconto}>") << QStringLiteral("<>");
    // The naozero filter prints nothing for a zero value.
    QTest::newRow("naozero") << QStringLiteral("<{Titulo.ValorDesconto|naozero}>")
                             << QStringLiteral("<>");
    QTest::newRow("cpf e cep") << QStringLiteral(
                                      "{Titulo.Sacado_CNPJCPF|cpfcnpj} {Titulo.Sacado_CEP|cep}")
                               << QStringLiteral("529.982.247-25 01001-000");
    // A bracketed part is dropped when a field inside it is empty, here the unset complement, and
    // kept without its brackets when its fields are filled.
    QTest::newRow("parte opcional vazia")
        << QStringLiteral("{Titulo.Sacado_Logradouro}[, {Titulo.Sacado_Complemento}][ - "
                          "{Titulo.Sacado_Bairro}]")
        << QStringLiteral("Rua das Acácias - Centro");
    // A bracketed part with no fields is always kept.
    QTest::newRow("parte sem campos") << QStringLiteral("a[ b ]c") << QStringLiteral("a b c");
    // Doubled braces and brackets print as one literal character.
    QTest::newRow("caracteres dobrados")
        << QStringLiteral("{{x}} [[y]]") << QStringLiteral("{x} [y]");
    // Field values are not read as template text, so the braces and brackets in the payer's name
    // print as they are.
    QTest::newRow("dado com chaves não é modelo") << QStringLiteral("{Titulo.Sacado_NomeSacado}")
                                                  << QStringLiteral("Ana [{Titulo.NossoNum}]");
    QTest::newRow("tipo de documento") << QStringLiteral("{Titulo.TipoDoc}{Cedente.CNPJCPF}")
                                       << QStringLiteral("CNPJ: 11.222.333/0001-81");
}

void TstBoletoPdf::preencherTexto()
{
    QFETCH(QString, modelo);
    QFETCH(QString, esperado);
    TLote lote;
    // The payer's name holds template syntax for the row that checks values are not expanded
    // again.
    lote.Titulo("42", "1234.56", "Ana [{Titulo.NossoNum}]");
    // Collects the collection's data for index -1; the single title is then taken from the front
    // of dados.Titulo.
    const TCobDadosBoleto dados = MontarDadosBoleto(lote.Boleto, -1);
    QCOMPARE(Q(PreencherTexto(modelo.toStdString(), dados, dados.Titulo.front())), esperado);
}

// Start, one digit pair and stop of interleaved 2 of 5 (1 and 2: bars wnnnw, spaces nwnnw).
void TstBoletoPdf::elementosI25()
{
    // True marks a wide element and false a narrow one: four narrow for the start, ten alternating
    // bar and space elements for the pair 1 and 2, then wide, narrow, narrow for the stop, 17 in
    // all.
    const std::vector<bool> esperado = {false, false, false, false, true, false, false, true, false,
                                        false, false, false, true,  true, true,  false, false};
    QCOMPARE(ElementosI25("12"), esperado);
    // An odd number of digits cannot be interleaved in pairs and is refused.
    QVERIFY_THROWS_EXCEPTION(ECobException, ElementosI25("123"));
    // A character that is not a digit is refused.
    QVERIFY_THROWS_EXCEPTION(ECobException, ElementosI25("1a"));
}

// One PDF per title, named after its nosso número, each with its own payer and barcode.
void TstBoletoPdf::subcomandoPdf()
{
    QTemporaryDir pasta;
    // The collection is given as JSON on standard input; the titles set only a few fields.
    const QByteArray lote = R"({
      "Cedente": {"TipoInscricao": "pJuridica", "CNPJCPF": "11222333000181",
                  "Nome": "Loteadora São José Ltda", "CodigoCedente": "123456",
                  "Agencia": "284", "Conta": "1234", "ContaDigito": "5"},
      "Titulos": [
        {"Carteira": "RG", "NossoNumero": "42", "Vencimento": "2026-03-10",
         "ValorDocumento": "150.00", "Sacado": {"NomeSacado": "Ana Lúcia Peçanha"}},
        {"Carteira": "RG", "NossoNumero": "43", "Vencimento": "2026-04-10",
         "ValorDocumento": "151.00", "Sacado": {"NomeSacado": "Jorge Simões"}}
      ]})";
    // A folder that does not exist yet, which the subcommand must create to write its files there.
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("boletos"));
    // GLEBRANO_COBRANCA is used as the path of the program under test.
    const QString impresso =
        Executar(QStringLiteral(GLEBRANO_COBRANCA),
                 {QStringLiteral("pdf"), QStringLiteral("--saida"), saida}, lote);
    // The nosso número "42" is padded to 15 digits in the file name.
    const QString primeiro = QDir(saida).filePath(QStringLiteral("boleto_000000000000042.pdf"));
    const QString segundo = QDir(saida).filePath(QStringLiteral("boleto_000000000000043.pdf"));
    // The subcommand prints each path it writes, one per line, in the order of the titles.
    QCOMPARE(impresso, primeiro + QLatin1Char('\n') + segundo + QLatin1Char('\n'));
    QCOMPARE(QDir(saida).entryList(QDir::Files).size(), 2);
    QCOMPARE(Paginas(primeiro), 1);
    QCOMPARE(Paginas(segundo), 1);
    QVERIFY(TextoDoPdf(primeiro).contains(QStringLiteral("Ana Lúcia Peçanha")));
    // Each file holds only its own title.
    QVERIFY(!TextoDoPdf(primeiro).contains(QStringLiteral("Jorge Simões")));
    QVERIFY(TextoDoPdf(segundo).contains(QStringLiteral("Jorge Simões")));
    // The expected 44-digit code of the second title, compared with what zbar reads from its page.
    QCOMPARE(CodigoLido(segundo, pasta.path()),
             QStringLiteral("10491141200000151001234560000100040000000439"));
}

void TstBoletoPdf::subcomandoPdfRecusaModeloAusente()
{
    QTemporaryDir pasta;
    // A path in the empty temporary folder, so no template file exists there.
    const QString modelo = QDir(pasta.path()).filePath(QStringLiteral("nada.modelo"));
    const QString resultado = Executar(QStringLiteral(GLEBRANO_COBRANCA),
                                       {QStringLiteral("pdf"), QStringLiteral("--saida"),
                                        pasta.path(), QStringLiteral("--modelo"), modelo},
                                       R"({"Titulos": []})");
    // Executar's marker for an exit code of 1, followed by what the program wrote on standard
    // error.
    QVERIFY2(resultado.startsWith(QStringLiteral("<saída 1: ")), qPrintable(resultado));
    // Standard error ends with the invalid path message and a newline; the reported error is the
    // template one, although the title list is empty.
    QVERIFY2(resultado.endsWith(
                 QStringLiteral("Caminho do arquivo de impressão do boleto \"%1\" inválido.\n>")
                     .arg(modelo)),
             qPrintable(resultado));
    // Nothing is written to the output folder when the template is refused.
    QVERIFY(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(TstBoletoPdf)
#include "tst_boleto_pdf.moc"
