/*
 * Checks the data-aware widgets against a TZfQuery over CLIENTE. Each widget shows the field of
 * the current row, follows navigation and closing, and writes user edits straight into the field,
 * which puts the query into edit state. The file also checks the helpers that mark rows, format
 * numeric fields and write a check box or combo on demand. initTestCase installs the framework,
 * prepares the forms_controles database and inserts five clients. init then opens a fresh query
 * before each test, so edits, masks and formats set in one test never reach the next. Rows are
 * ordered by ID, and the tests expect ANA first and BETO second.
 */
#include "data/DMPrincipal.h"
#include "data/ZfQuery.h"
#include "forms/UFrmZfProgresso.h"
#include "forms/USysFuncs.h"
#include "forms/ZfDBCPF_CNPJ.h"
#include "forms/ZfDBCheckBox.h"
#include "forms/ZfDBComboBox.h"
#include "forms/ZfDBDateEdit.h"
#include "forms/ZfDBEdit.h"
#include "forms/ZfDBLookupComboBox.h"
#include "forms/ZfDBMemo.h"
#include "forms/ZfDBNumero.h"
#include "forms/ZfDBSpinEdit.h"
#include "forms/ZfFramework.h"
#include "forms/ZfSelecao.h"
#include "forms/ZfVinculoCampo.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZfTesteModal.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class TstDBControles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void editSegueLinhaEGrava();
    void editComMascaraGravaSoDigitos();
    void checkBoxComValores();
    void comboComValoresGuardados();
    void lookupCombo();
    void dataVaziaECompleta();
    void numeroComFormato();
    void spinEMemo();
    void cpfCnpjAutoEscolheMascara();
    void cpfCnpjInvalidoSeguraOFoco_data();
    void cpfCnpjInvalidoSeguraOFoco();
    void marcaTodosEProximos();
    void marcaTodosConsultaVazia();
    void formataCamposNumericos();
    void gravaCheckBoxEComboSoEmEdicao();

private:
    // Recreated by init for every test, which drops the previous query and its field settings.
    std::unique_ptr<TZfQuery> m_query;
};

namespace {

// Every client gets the same fixed registration date and note. It also takes the smallest code
// found in CEP_UF, so the lookup and spin tests have a real UF code to show.
void InsereCliente(const QString& cpf, const QString& nome, const QString& ativo)
{
    QSqlQuery query(DMPrincipal->ConGeral());
    query.prepare(QStringLiteral(
        "INSERT INTO CLIENTE (CPF_CNPJ, NOME, ATIVO, TIPO_PESSOA, ID_EMPRESA, DATA_CADASTRO, "
        "CODIGO_CEP_UF, OBSERVACAO) VALUES (:CPF, :NOME, :ATIVO, 'F', 1, '2024-03-05 10:00:00', "
        "(SELECT MIN(CODIGO_CEP_UF) FROM CEP_UF), 'obs')"));
    query.bindValue(QStringLiteral(":CPF"), cpf);
    query.bindValue(QStringLiteral(":NOME"), nome);
    query.bindValue(QStringLiteral(":ATIVO"), ativo);
    fuExecutaPreparada(query);
}

// Focus-dependent tests need the window shown and active before they set focus.
void Mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

} // namespace

void TstDBControles::initTestCase()
{
    InstalaFramework();
    TestDatabase::Prepara(QStringLiteral("forms_controles"));
    InsereCliente(QStringLiteral("52998224725"), QStringLiteral("ANA"), QStringLiteral("1"));
    // BETO is the only inactive client, and checkBoxComValores relies on that for the second row.
    InsereCliente(QStringLiteral("11222333000181"), QStringLiteral("BETO"), QStringLiteral("0"));
    InsereCliente(QStringLiteral("11144477735"), QStringLiteral("CARLA"), QStringLiteral("1"));
    InsereCliente(QStringLiteral("11444777000161"), QStringLiteral("DANI"), QStringLiteral("1"));
    InsereCliente(QStringLiteral("123"), QStringLiteral("EDU"), QStringLiteral("1"));
}

void TstDBControles::init()
{
    m_query = std::make_unique<TZfQuery>();
    // VALOR and SELECAO are constant columns. VALOR gives a fixed number to format, and SELECAO
    // gives a column of "0" marks for prMarcaTodos and prMarcaProximos.
    m_query->SetSQL(QStringLiteral(
        "SELECT ID, NOME, CPF_CNPJ, ATIVO, TIPO_PESSOA, DATA_CADASTRO, CODIGO_CEP_UF, OBSERVACAO, "
        "1234.5 AS VALOR, '0' AS SELECAO FROM CLIENTE ORDER BY ID"));
    m_query->Open();
    QCOMPARE(m_query->RecordCount(), 5);
}

void TstDBControles::editSegueLinhaEGrava()
{
    TZfDBEdit edit;
    edit.SetDataField(m_query.get(), QStringLiteral("NOME"));
    QCOMPARE(edit.text(), QStringLiteral("ANA"));
    QCOMPARE(QueryVinculada(&edit), m_query.get());
    QCOMPARE(CampoVinculado(&edit), QStringLiteral("NOME"));
    m_query->Next();
    QCOMPARE(edit.text(), QStringLiteral("BETO"));
    // Position 4 is the end of "BETO", so typing X appends and gives "BETOX".
    edit.setCursorPosition(4);
    QTest::keyClicks(&edit, QStringLiteral("X"));
    // A single keystroke must put the query into edit state and change the field, before any post.
    QCOMPARE(m_query->State(), dsEdit);
    QCOMPARE(m_query->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BETOX"));
    m_query->Cancel();
    QCOMPARE(edit.text(), QStringLiteral("BETO"));
    // With the query closed, the edit must show nothing.
    m_query->Close();
    QCOMPARE(edit.text(), QString());
}

void TstDBControles::editComMascaraGravaSoDigitos()
{
    // The edit must show the mask's punctuation while the field keeps only the digits.
    m_query->FieldByName(QStringLiteral("CPF_CNPJ"))
        .SetEditMask(QStringLiteral("000.000.000-00;0; "));
    TZfDBEdit edit;
    edit.SetDataField(m_query.get(), QStringLiteral("CPF_CNPJ"));
    QCOMPARE(edit.displayText(), QStringLiteral("529.982.247-25"));
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("11144477735"));
    QCOMPARE(edit.displayText(), QStringLiteral("111.444.777-35"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("CPF_CNPJ")).AsString(),
             QStringLiteral("11144477735"));
}

void TstDBControles::checkBoxComValores()
{
    TZfDBCheckBox caixa(QStringLiteral("Ativo"));
    caixa.SetDataField(m_query.get(), QStringLiteral("ATIVO"));
    QVERIFY(caixa.isChecked());
    m_query->Next();
    QVERIFY(!caixa.isChecked());
    caixa.click();
    QCOMPARE(m_query->FieldByName(QStringLiteral("ATIVO")).AsString(), QStringLiteral("1"));
    // Changing the value that counts as checked to "S" means the "1" now stored reads as
    // unchecked.
    caixa.SetValueChecked(QStringLiteral("S"));
    QVERIFY(!caixa.isChecked());
}

void TstDBControles::comboComValoresGuardados()
{
    TZfDBComboBox combo;
    combo.AdicionaItem(QStringLiteral("Física"), QStringLiteral("F"));
    combo.AdicionaItem(QStringLiteral("Jurídica"), QStringLiteral("J"));
    combo.SetDataField(m_query.get(), QStringLiteral("TIPO_PESSOA"));
    QCOMPARE(combo.currentText(), QStringLiteral("Física"));
    combo.setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal a user's choice would send is
    // emitted by hand. That signal is what writes the stored value "J".
    Q_EMIT combo.activated(1);
    QCOMPARE(m_query->FieldByName(QStringLiteral("TIPO_PESSOA")).AsString(), QStringLiteral("J"));
    m_query->FieldByName(QStringLiteral("TIPO_PESSOA")).SetAsString(QStringLiteral("X"));
    // A field value with no matching item must leave the combo with no selection.
    QCOMPARE(combo.currentIndex(), -1);
}

void TstDBControles::lookupCombo()
{
    TZfQuery ufs;
    ufs.SetSQL(QStringLiteral("SELECT CODIGO_CEP_UF, UF FROM CEP_UF ORDER BY CODIGO_CEP_UF"));
    TZfDBLookupComboBox combo;
    combo.SetDataField(m_query.get(), QStringLiteral("CODIGO_CEP_UF"));
    combo.SetListSource(&ufs, QStringLiteral("CODIGO_CEP_UF"), QStringLiteral("UF"));
    // The combo stays empty until its list query opens, then fills with one item per row.
    QCOMPARE(combo.count(), 0);
    ufs.Open();
    QVERIFY(ufs.RecordCount() > 1);
    QCOMPARE(combo.count(), ufs.RecordCount());
    QCOMPARE(combo.currentIndex(), 0);
    // Record number 2 is the row at combo index 1 here. The test reads that row's UF and key to
    // compare with what the combo writes.
    ufs.SetRecNo(2);
    const QString segunda = ufs.FieldByName(QStringLiteral("UF")).AsString();
    combo.setCurrentIndex(1);
    Q_EMIT combo.activated(1);
    QCOMPARE(combo.currentText(), segunda);
    QCOMPARE(m_query->FieldByName(QStringLiteral("CODIGO_CEP_UF")).AsString(),
             ufs.FieldByName(QStringLiteral("CODIGO_CEP_UF")).AsString());
}

void TstDBControles::dataVaziaECompleta()
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* data = new TZfDBDateEdit(&janela);
    auto* outro = new QLineEdit(&janela);
    layout->addWidget(data);
    layout->addWidget(outro);
    data->SetDataField(m_query.get(), QStringLiteral("DATA_CADASTRO"));
    QCOMPARE(data->Texto(), QStringLiteral("05/03/2024"));
    Mostra(janela);

    // Clearing the editor and signalling the edit must turn the field into NULL, not an empty or
    // zero date.
    data->Editor()->clear();
    Q_EMIT data->Editado();
    QVERIFY(m_query->FieldByName(QStringLiteral("DATA_CADASTRO")).IsNull());

    data->setFocus();
    QTRY_VERIFY(data->Editor()->hasFocus());
    data->Editor()->setCursorPosition(0);
    // Seven digits leave the year incomplete, so the field must stay NULL. The eighth digit
    // completes 31/12/2025, and only then is the date written.
    QTest::keyClicks(data->Editor(), QStringLiteral("3112202"));
    QVERIFY(m_query->FieldByName(QStringLiteral("DATA_CADASTRO")).IsNull());
    QTest::keyClicks(data->Editor(), QStringLiteral("5"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("DATA_CADASTRO")).AsDate(), QDate(2025, 12, 31));

    // Created before the invalid date so it answers the warning that leaving the editor raises.
    TFechaMensagens fecha;
    // "3102" gives day 31 of February with no year. Leaving the editor must warn once, send focus
    // back to the editor and keep the typed text with a blank year.
    data->Editor()->setText(QStringLiteral("3102"));
    outro->setFocus();
    QTRY_COMPARE(fecha.Textos(), QStringList{QStringLiteral("Data inválida!")});
    QTRY_COMPARE(janela.focusWidget(), data->Editor());
    QCOMPARE(data->Texto(), QStringLiteral("31/02/    "));
}

void TstDBControles::numeroComFormato()
{
    m_query->FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("###,##0.00"));
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* numero = new TZfDBNumero(&janela);
    auto* outro = new QLineEdit(&janela);
    layout->addWidget(numero);
    layout->addWidget(outro);
    numero->SetDataField(m_query.get(), QStringLiteral("VALOR"));
    // The display format with Portuguese separators turns 1234.5 into "1.234,50".
    QCOMPARE(numero->text(), QStringLiteral("1.234,50"));
    Mostra(janela);
    numero->setFocus();
    QTRY_VERIFY(numero->hasFocus());
    // With focus, the editor must show the bare value for editing, "1234,5", not the formatted
    // one.
    QCOMPARE(numero->text(), QStringLiteral("1234,5"));
    numero->selectAll();
    // A dot is typed, yet the field must receive 99.9. After focus leaves, the format is applied
    // again as "99,90".
    QTest::keyClicks(numero, QStringLiteral("99.9"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("VALOR")).AsFloat(), 99.9);
    outro->setFocus();
    QTRY_COMPARE(numero->text(), QStringLiteral("99,90"));
}

void TstDBControles::spinEMemo()
{
    TZfDBSpinEdit spin;
    spin.SetDataField(m_query.get(), QStringLiteral("CODIGO_CEP_UF"));
    const int codigo = m_query->FieldByName(QStringLiteral("CODIGO_CEP_UF")).AsInteger();
    QCOMPARE(spin.value(), codigo);
    // Binding alone must not start an edit. Only stepUp does, writing code + 1.
    QCOMPARE(m_query->State(), dsBrowse);
    spin.stepUp();
    QCOMPARE(m_query->FieldByName(QStringLiteral("CODIGO_CEP_UF")).AsInteger(), codigo + 1);

    TZfDBMemo memo;
    memo.SetDataField(m_query.get(), QStringLiteral("OBSERVACAO"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("obs"));
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral("!"));
    // In the memo, Return is expected to insert a new line, not to move to another control, so the
    // field ends with "\n".
    QTest::keyClick(&memo, Qt::Key_Return);
    QCOMPARE(m_query->FieldByName(QStringLiteral("OBSERVACAO")).AsString(),
             QStringLiteral("obs!\n"));
}

void TstDBControles::cpfCnpjAutoEscolheMascara()
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* cpf = new TZfDBCPF_CNPJ(&janela);
    auto* outro = new QLineEdit(&janela);
    layout->addWidget(cpf);
    layout->addWidget(outro);
    cpf->SetDataField(m_query.get(), QStringLiteral("CPF_CNPJ"));
    // AUTO picks the mask from the stored value: the 11 digits of ANA's document give the CPF
    // mask.
    cpf->SetTipo(TPessoa::AUTO);
    TZfField& campo = m_query->FieldByName(QStringLiteral("CPF_CNPJ"));
    QCOMPARE(campo.EditMask(), TZfDBCPF_CNPJ::MascaraCPF());
    QCOMPARE(cpf->displayText(), QStringLiteral("529.982.247-25"));
    Mostra(janela);

    cpf->setFocus();
    QTRY_VERIFY(cpf->hasFocus());
    // With focus, the mask is removed and the bare digits are shown.
    QCOMPARE(campo.EditMask(), QString());
    QCOMPARE(cpf->text(), QStringLiteral("52998224725"));
    // The punctuated CNPJ is typed. On leaving, the CNPJ mask must be chosen and only the 14
    // digits stored.
    QTest::keyClicks(cpf, QStringLiteral("11.222.333/0001-81"));
    outro->setFocus();
    QTRY_COMPARE(campo.EditMask(), TZfDBCPF_CNPJ::MascaraCNPJ());
    QCOMPARE(campo.AsString(), QStringLiteral("11222333000181"));
    QCOMPARE(cpf->displayText(), QStringLiteral("11.222.333/0001-81"));

    // A fixed type overrides AUTO and sets the CPF mask again.
    cpf->SetTipo(TPessoa::CPF);
    QCOMPARE(campo.EditMask(), TZfDBCPF_CNPJ::MascaraCPF());
}

void TstDBControles::cpfCnpjInvalidoSeguraOFoco_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("cpf inválido") << "52998224726" << QStringList{"CPF inválido"};
    QTest::newRow("cnpj inválido") << "11222333000182" << QStringList{"CNPJ inválido"};
    // Twelve digits fit neither document, so the message names both.
    QTest::newRow("doze dígitos") << "529982247251" << QStringList{"CPF ou CNPJ inválido"};
    QTest::newRow("onze iguais") << "11111111111" << QStringList{"CPF inválido"};
    // An empty value is not validated and raises no message.
    QTest::newRow("vazio não valida") << "" << QStringList{};
    QTest::newRow("válido") << "52998224725" << QStringList{};
}

void TstDBControles::cpfCnpjInvalidoSeguraOFoco()
{
    QFETCH(QString, digitado);
    QFETCH(QStringList, mensagens);
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* cpf = new TZfDBCPF_CNPJ(&janela);
    auto* outro = new QLineEdit(&janela);
    layout->addWidget(cpf);
    layout->addWidget(outro);
    cpf->SetDataField(m_query.get(), QStringLiteral("CPF_CNPJ"));
    cpf->SetTipo(TPessoa::AUTO);
    cpf->SetAtivaValidacao(true);
    Mostra(janela);
    cpf->setFocus();
    QTRY_VERIFY(cpf->hasFocus());
    cpf->selectAll();
    // Select-all and Backspace empty the field, so only the row's digits are typed in.
    QTest::keyClick(cpf, Qt::Key_Backspace);
    QTest::keyClicks(cpf, digitado);

    // Created after typing and before Return, so it captures only what validation shows.
    TFechaMensagens fecha;
    QTest::keyClick(cpf, Qt::Key_Return);
    // Valid rows wait for focus to leave the control. Invalid rows pass at once and wait for the
    // message below.
    QTRY_VERIFY(!cpf->hasFocus() || !mensagens.isEmpty());
    if (mensagens.isEmpty()) {
        // A short wait lets a late message box appear before the test asserts that there was none.
        QTest::qWait(20);
        QCOMPARE(fecha.Textos(), QStringList{});
        QVERIFY(cpf->Valido());
        return;
    }
    QTRY_COMPARE(fecha.Textos(), mensagens);
    QCOMPARE(fecha.Mensagens().at(0).titulo, QStringLiteral("Erro de validação"));
    QCOMPARE(fecha.Mensagens().at(0).icone, QMessageBox::Critical);
    // Focus must return to the control. The invalid digits stay in the field instead of being
    // cleared.
    QTRY_COMPARE(janela.focusWidget(), cpf);
    QVERIFY(!cpf->Valido());
    QCOMPARE(m_query->FieldByName(QStringLiteral("CPF_CNPJ")).AsString(), digitado);
}

void TstDBControles::marcaTodosEProximos()
{
    TZfField& selecao = m_query->FieldByName(QStringLiteral("SELECAO"));
    m_query->SetRecNo(2);
    // All five rows are marked "1". The current record returns to 2, controls are left enabled and
    // no progress form stays open.
    prMarcaTodos(*m_query, QStringLiteral("SELECAO"), true);
    QCOMPARE(m_query->RecNo(), 2);
    QVERIFY(!m_query->ControlsDisabled());
    QVERIFY(FrmZfProgresso == nullptr);
    for (int linha = 0; linha < 5; ++linha)
        QCOMPARE(selecao.TextoNaLinha(linha), QStringLiteral("1"));

    m_query->SetRecNo(3);
    m_query->DisableControls();
    // From record 3, unmarking 12 rows runs past the end and stops at the last of the remaining 3.
    // Records 1 and 2 keep their "1", and controls are enabled again even though they were
    // disabled before the call.
    prMarcaProximos(*m_query, QStringLiteral("SELECAO"), false, 12);
    QCOMPARE(m_query->RecNo(), 3);
    QVERIFY(!m_query->ControlsDisabled());
    QStringList marcas;
    for (int linha = 0; linha < 5; ++linha)
        marcas << selecao.TextoNaLinha(linha);
    QCOMPARE(marcas, (QStringList{"1", "1", "0", "0", "0"}));

    m_query->First();
    // A count of 1 from the first row unmarks only that row.
    prMarcaProximos(*m_query, QStringLiteral("SELECAO"), false, 1);
    QCOMPARE(selecao.TextoNaLinha(0), QStringLiteral("0"));
    QCOMPARE(selecao.TextoNaLinha(1), QStringLiteral("1"));
}

void TstDBControles::marcaTodosConsultaVazia()
{
    TZfQuery vazia;
    vazia.SetSQL(QStringLiteral("SELECT ID, '0' AS SELECAO FROM CLIENTE WHERE 1 = 0"));
    vazia.Open();
    // An empty query must pass without error and without opening a progress form.
    prMarcaTodos(vazia, QStringLiteral("SELECAO"), true);
    QVERIFY(vazia.IsEmpty());
    QVERIFY(FrmZfProgresso == nullptr);
}

void TstDBControles::formataCamposNumericos()
{
    // Only numeric fields get a format. VALOR gets the one given, the integer ID is expected to
    // get "###,###0" instead, and the text field NOME gets none.
    prFormataCamposNumericos(*m_query, QStringLiteral("###,##0.00"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("VALOR")).DisplayFormat(),
             QStringLiteral("###,##0.00"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("ID")).DisplayFormat(),
             QStringLiteral("###,###0"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("NOME")).DisplayFormat(), QString());
    QCOMPARE(m_query->FieldByName(QStringLiteral("VALOR")).DisplayText(),
             QStringLiteral("1.234,50"));
}

void TstDBControles::gravaCheckBoxEComboSoEmEdicao()
{
    TZfDBCheckBox caixa;
    caixa.SetDataField(m_query.get(), QStringLiteral("ATIVO"));
    TZfDBComboBox combo;
    combo.AdicionaItem(QStringLiteral("Física"), QStringLiteral("F"));
    combo.AdicionaItem(QStringLiteral("Jurídica"), QStringLiteral("J"));
    combo.SetDataField(m_query.get(), QStringLiteral("TIPO_PESSOA"));
    caixa.setChecked(false);
    combo.setCurrentIndex(1);
    // With the query in browse state, both calls must write nothing, so ATIVO stays "1".
    prGravaCheckBox(caixa);
    prGravaComboBox(combo);
    QCOMPARE(m_query->State(), dsBrowse);
    QCOMPARE(m_query->FieldByName(QStringLiteral("ATIVO")).AsString(), QStringLiteral("1"));

    // After Edit, the same calls store the widgets' values: "0" for the unchecked box and "J" for
    // index 1.
    m_query->Edit();
    caixa.setChecked(false);
    combo.setCurrentIndex(1);
    prGravaCheckBox(caixa);
    prGravaComboBox(combo);
    QCOMPARE(m_query->FieldByName(QStringLiteral("ATIVO")).AsString(), QStringLiteral("0"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("TIPO_PESSOA")).AsString(), QStringLiteral("J"));
}

QTEST_MAIN(TstDBControles)
#include "tst_dbcontroles.moc"
