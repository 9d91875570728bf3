#pragma once

#include "forms/ZfDBEdit.h"

class TZfVerificacaoSaida;

// Document kind of the taxpayer-number input.
enum class TPessoa
{
    CPF,
    CGC,
    AUTO
};

// Taxpayer number (CPF or CNPJ) bound to a field that stores the bare
// digits. The CPF or CNPJ mask is set on the field itself, so grids show the
// formatted number too; with AUTO the mask follows the number's length and
// is taken off while the user types. With AtivaValidacao the check digits
// are verified when the user leaves the input: an invalid number shows
// "Erro de validação" and the focus stays in the input.
class TZfDBCPF_CNPJ : public TZfDBEdit
{
    Q_OBJECT

public:
    explicit TZfDBCPF_CNPJ(QWidget* parent = nullptr);

    TPessoa Tipo() const { return m_tipo; }
    void SetTipo(TPessoa tipo);
    bool AtivaValidacao() const { return m_ativaValidacao; }
    void SetAtivaValidacao(bool ativa) { m_ativaValidacao = ativa; }
    // Result of the last check-digit validation.
    bool Valido() const { return m_valido; }

    // Checks the field's number when AtivaValidacao is on: shows the
    // message box and throws EZfErro with the same text when it is invalid.
    void ValidaDocumento();
    // The message for the field's number ("CPF inválido", "CNPJ inválido",
    // "CPF ou CNPJ inválido"); empty when it is valid or not checked.
    QString MensagemDocumento();

    static QString MascaraCPF() { return QStringLiteral("000.000.000-00;0; "); }
    static QString MascaraCNPJ() { return QStringLiteral("00.000.000/0000-00;0; "); }

    void Mostra() override;

protected:
    // The bare digits, whatever punctuation the user typed.
    QString TextoParaGravar() const override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    // Puts the mask of the kind on the field (by length for AUTO).
    void AplicaMascaraDoTipo();
    void DefineMascaraCampo(const QString& mascara);
    TZfField* CampoAberto() const;
    void MostraRecusa(const QString& mensagem);

    TPessoa m_tipo = TPessoa::CPF;
    bool m_ativaValidacao = false;
    bool m_valido = true;
    TZfVerificacaoSaida* m_verificacao;
};
