/*
 * Binds a taxpayer-number edit to a field that stores bare digits, while the field's own edit mask
 * carries the CPF or CNPJ layout. Entering the input drops the mask for AUTO so the user can type
 * freely. Leaving it writes the stripped number while the query is editing or inserting, then runs
 * the exit check through TZfVerificacaoSaida, and reapplies the kind's mask once nothing is
 * pending. The check's text comes from MensagemDocumento, which also records m_valido.
 * ValidaDocumento turns that same text into a message box and an EZfErro.
 */
#include "forms/ZfDBCPF_CNPJ.h"

#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/ZfDataLink.h"
#include "forms/ZfDialogs.h"
#include "forms/ZfDocumento.h"
#include "forms/ZfVerificacaoSaida.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

// Strips only the dot, dash and slash of both layouts, so "123.456.789-09" becomes "12345678909";
// spaces and any other characters stay.
QString SemPontuacao(QString texto)
{
    return texto.remove(u'.').remove(u'-').remove(u'/');
}

} // namespace

TZfDBCPF_CNPJ::TZfDBCPF_CNPJ(QWidget* parent)
    : TZfDBEdit(parent),
      m_verificacao(new TZfVerificacaoSaida(
          this,
          [this] {
              // An empty number is never checked.
              const TZfField* campo = CampoAberto();
              // A read-only input or an unbound field is skipped as well, so leaving it never
              // shows the box.
              return isReadOnly() || !campo || campo->AsString().isEmpty() ? QString()
                                                                           : MensagemDocumento();
          },
          [this](const QString& mensagem) { MostraRecusa(mensagem); }))
{}

TZfField* TZfDBCPF_CNPJ::CampoAberto() const
{
    return m_link->Campo();
}

void TZfDBCPF_CNPJ::Mostra()
{
    TZfDBEdit::Mostra();
    // Without a mask the user may type the punctuation of the longest layout.
    if (m_mascara.isEmpty())
        setMaxLength(static_cast<int>(MascaraCNPJ().indexOf(u';')));
}

QString TZfDBCPF_CNPJ::TextoParaGravar() const
{
    // Stripping after the base class also covers text typed with no mask, where the punctuation is
    // still in the text; trimming then drops outer blanks.
    return SemPontuacao(TZfDBEdit::TextoParaGravar()).trimmed();
}

void TZfDBCPF_CNPJ::DefineMascaraCampo(const QString& mascara)
{
    TZfField* campo = CampoAberto();
    // Without a field nothing happens; an unchanged mask returns early so Mostra does not reformat
    // the text again.
    if (!campo || campo->EditMask() == mascara)
        return;
    campo->SetEditMask(mascara);
    Mostra();
}

void TZfDBCPF_CNPJ::SetTipo(TPessoa tipo)
{
    m_tipo = tipo;
    AplicaMascaraDoTipo();
}

void TZfDBCPF_CNPJ::AplicaMascaraDoTipo()
{
    const TZfField* campo = CampoAberto();
    if (!campo)
        return;
    switch (m_tipo) {
    case TPessoa::CPF:
        DefineMascaraCampo(MascaraCPF());
        break;
    case TPessoa::CGC:
        DefineMascaraCampo(MascaraCNPJ());
        break;
    case TPessoa::AUTO: {
        const QString valor = campo->AsString();
        // AUTO picks by the stored length: 11 characters without a dot get the CPF mask, 14 get
        // the CNPJ mask, and anything else, such as a 9-digit partial number, gets no mask.
        if (valor.size() == 11 && !valor.contains(u'.'))
            DefineMascaraCampo(MascaraCPF());
        else if (valor.size() == 14 && !valor.contains(u'.'))
            DefineMascaraCampo(MascaraCNPJ());
        else
            DefineMascaraCampo(QString());
        break;
    }
    }
}

QString TZfDBCPF_CNPJ::MensagemDocumento()
{
    // With validation off the message is empty and m_valido keeps its previous result.
    if (!m_ativaValidacao)
        return QString();
    const TZfField* campo = CampoAberto();
    // Without a bound field the edit's own text is checked.
    const QString numero = SemPontuacao(campo ? campo->AsString() : text());
    QString mensagem;
    // The digit count chooses the rule whatever m_tipo is: 11 means CPF, 14 means CNPJ, and any
    // other count, such as 12, is invalid outright.
    if (numero.size() == 11) {
        mensagem = QStringLiteral("CPF inválido");
        m_valido = ValidaCPF(numero);
    } else if (numero.size() == 14) {
        mensagem = QStringLiteral("CNPJ inválido");
        m_valido = ValidaCNPJ(numero);
    } else {
        mensagem = QStringLiteral("CPF ou CNPJ inválido");
        m_valido = false;
    }
    return m_valido ? QString() : mensagem;
}

void TZfDBCPF_CNPJ::MostraRecusa(const QString& mensagem)
{
    CaixaMensagem(QApplication::activeWindow(), mensagem, QStringLiteral("Erro de validação"),
                  QMessageBox::Critical);
}

void TZfDBCPF_CNPJ::ValidaDocumento()
{
    const QString mensagem = MensagemDocumento();
    if (mensagem.isEmpty())
        return;
    MostraRecusa(mensagem);
    // The box is shown before the throw, so the user sees the reason while the caller's operation
    // is cut short.
    throw EZfErro(mensagem);
}

void TZfDBCPF_CNPJ::focusInEvent(QFocusEvent* evento)
{
    TZfDBEdit::focusInEvent(evento);
    // For AUTO the mask is removed and the whole text selected so typing replaces the number;
    // fixed kinds get their mask back.
    if (m_tipo == TPessoa::AUTO) {
        DefineMascaraCampo(QString());
        selectAll();
    } else {
        AplicaMascaraDoTipo();
    }
}

void TZfDBCPF_CNPJ::focusOutEvent(QFocusEvent* evento)
{
    TZfDBEdit::focusOutEvent(evento);
    // Losing focus to a popup or another window does not count as leaving, so nothing is written
    // or checked.
    if (evento->reason() == Qt::PopupFocusReason || evento->reason() == Qt::ActiveWindowFocusReason)
        return;
    TZfField* campo = CampoAberto();
    if (!campo)
        return;
    const QString numero = TextoParaGravar();
    TZfQuery& query = campo->DataSet();
    // Writes only while the query is editing or inserting and the stored text differs, so an
    // unchanged number causes no write.
    if ((query.State() == dsEdit || query.State() == dsInsert) && campo->AsString() != numero)
        m_link->Grava([&numero](TZfField& f) { f.SetAsString(numero); });
    // The exit check gets the focus reason and reports any refusal through MostraRecusa, as set up
    // in the constructor.
    m_verificacao->AoSair(evento->reason());
    // The mask follows the number once it is accepted.
    if (!m_verificacao->Pendente())
        AplicaMascaraDoTipo();
}
