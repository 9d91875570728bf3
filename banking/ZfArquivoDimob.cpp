/*
 * Builds the fixed-width lines of the DIMOB file from plain values. The helpers in the anonymous
 * namespace each return one field at its exact width: text, digits, cents, date or CPF/CNPJ. Each
 * record function joins these in field order and ends the line with CR LF through Linha.
 * fuTextoDimob prepares the text for the file; Texto then drops whatever is still outside
 * 0x20–0x7E, and fuForaDoArquivoDimob reports those characters beforehand.
 * fuContratosDoArquivoDimob gives every contract a distinct 6-character text in two passes.
 */
#include "banking/ZfArquivoDimob.h"

#include "base/ZfException.h"

#include <QSet>

namespace {

bool Imprimivel(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

// X: left aligned, blanks on the right, cut at the width.
QByteArray Texto(const QString& texto, int largura)
{
    // Skipped characters do not use up width. Texto("São Paulo", 5) becomes "SAO PAULO" and then
    // "SAO P".
    QByteArray campo;
    campo.reserve(largura);
    for (const QChar c : fuTextoDimob(texto)) {
        if (campo.size() == largura)
            break;
        if (Imprimivel(c))
            campo += static_cast<char>(c.unicode());
    }
    return campo.leftJustified(largura, ' ');
}

QByteArray Brancos(int largura)
{
    return QByteArray(largura, ' ');
}

// N: the digits of the text, right aligned, zeros on the left.
QByteArray Numero(const QString& texto, int largura)
{
    // Non-digits are dropped and only the rightmost digits are kept. Numero("12.345-6", 4) gives
    // "3456", and an empty text gives all zeros.
    QByteArray digitos;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos += static_cast<char>(c.unicode());
    return digitos.right(largura).rightJustified(largura, '0');
}

QByteArray Numero(qint64 valor, int largura)
{
    return Numero(QString::number(valor), largura);
}

// R$: cents in 14 digits; never negative (the checks stop such a file first).
QByteArray Dinheiro(TCobMoney valor)
{
    // Negative cents become zero. A value above 14 digits would lose its leading digits through
    // right(), which is what fuCabeNoArquivoDimob lets callers check.
    return Numero(qMax<qint64>(0, valor.Centavos()), 14);
}

QByteArray Data(const QDate& data)
{
    // A null or invalid date is written as eight zeros.
    return data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")).toLatin1()
                          : QByteArray(8, '0');
}

// A CPF is its 11 digits followed by 3 blanks; a CNPJ its 14 digits.
QByteArray CpfCnpj(const QString& documento)
{
    // The test is on the raw length, so only a bare 11-digit CPF takes the CPF form. Every other
    // text is read as a CNPJ padded to 14 digits.
    if (documento.size() == 11)
        return Numero(documento, 11) + Brancos(3);
    return Numero(documento, 14);
}

QByteArray Linha(QByteArray registro)
{
    return registro + "\r\n";
}

} // namespace

QString fuTextoDimob(const QString& texto)
{
    QString simples;
    simples.reserve(texto.size());
    // KD normalization splits "é" into "e" plus a non-spacing mark, which the loop drops. It also
    // turns compatibility forms such as the "ﬁ" ligature into plain letters.
    for (const QChar c : texto.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        simples += c.isSpace() ? QChar(u' ') : c;
    }
    // simplified() trims the ends and collapses runs of blanks, so "  rua   a " becomes "RUA A".
    return simples.toUpper().simplified();
}

// Lists the offending characters once each, in the order they first appear after fuTextoDimob.
QString fuForaDoArquivoDimob(const QString& texto)
{
    QString fora;
    for (const QChar c : fuTextoDimob(texto))
        if (!Imprimivel(c) && !fora.contains(c))
            fora += c;
    return fora;
}

std::vector<QString> fuContratosDoArquivoDimob(const std::vector<QString>& contratos)
{
    constexpr int Largura = 6;
    std::vector<QString> escritos(contratos.size());
    QSet<QString> usados;
    for (std::size_t i = 0; i < contratos.size(); ++i) {
        const QString texto = fuTextoDimob(contratos[i]);
        // First pass: a text of 1 to 6 characters keeps itself if no earlier contract took it.
        // Short numbers thus claim their text before any long number is cut.
        if (!texto.isEmpty() && texto.size() <= Largura && !usados.contains(texto)) {
            escritos[i] = texto;
            usados.insert(texto);
        }
    }
    static const QString Trocas = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (std::size_t i = 0; i < contratos.size(); ++i) {
        const QString texto = fuTextoDimob(contratos[i]);
        if (texto.isEmpty() || !escritos[i].isEmpty())
            continue;
        const QString fim = texto.right(Largura);
        QString escrito = fim;
        // Example: "234567" was kept in the first pass, so "1234567" cuts to "234567", finds it
        // taken, and tries "0" + "34567" = "034567". A duplicate short text gets the character in
        // front instead, so "12" becomes "012".
        for (qsizetype t = 0; usados.contains(escrito); ++t) {
            // The exception is thrown after all 36 characters of Trocas have been tried.
            if (t == Trocas.size())
                throw EZfErro(QStringLiteral("O contrato %1 não pode ser escrito com 6 caracteres "
                                             "distintos dos demais contratos do arquivo.")
                                  .arg(contratos[i]));
            escrito = Trocas.at(t) + (fim.size() == Largura ? fim.mid(1) : fim);
        }
        escritos[i] = escrito;
        usados.insert(escrito);
    }
    return escritos;
}

QString fuEnderecoImovelDimob(const QString& enderecoEmpreendimento, int quadra, int lote)
{
    constexpr int Largura = 60;
    const QString quadraLote = QStringLiteral("QUADRA %1 LOTE %2").arg(quadra).arg(lote);
    const QString endereco = fuTextoDimob(enderecoEmpreendimento);
    if (endereco.isEmpty())
        return quadraLote;
    const QString separador = QStringLiteral(" - ");
    // With "QUADRA 3 LOTE 12" (16 characters) and " - " (3), 60 − 16 − 3 = 41 characters of
    // address fit. An empty address returns just the block and lot.
    const qsizetype cabe = Largura - quadraLote.size() - separador.size();
    return endereco.left(qMax<qsizetype>(0, cabe)).trimmed() + separador + quadraLote;
}

bool fuCabeNoArquivoDimob(TCobMoney valor)
{
    // 99999999999999 cents is the largest value Dinheiro writes without cutting.
    return valor.Centavos() <= Q_INT64_C(99999999999999);
}

QByteArray fuCabecalhoDimob()
{
    // "DIMOB" plus 369 blanks gives the 374-byte header before CR LF.
    return Linha(QByteArrayLiteral("DIMOB") + Brancos(369));
}

QByteArray fuRegistroR01Dimob(const TDeclaranteDimob& declarante, int ano, const QString& recibo)
{
    QByteArray r;
    // The fields add up to 270 bytes, and the 2 extra bytes reserved are for CR LF.
    r.reserve(272);
    r += "R01";
    r += Numero(declarante.Documento, 14);
    r += Numero(ano, 4);
    // The rectification flag is "1" only when a receipt is given. An empty receipt also writes ten
    // zeros in the next field.
    r += recibo.isEmpty() ? "0" : "1";
    r += Numero(recibo, 10);
    // No special situation (extinction, merger, split): flag, date and code empty.
    r += "0";
    r += Data(QDate());
    r += "00";
    r += Texto(declarante.Nome, 60);
    r += Numero(declarante.Dados.CpfResponsavel, 11);
    r += Texto(declarante.Endereco, 120);
    r += Texto(declarante.Uf, 2);
    r += Numero(declarante.Dados.Municipio, 4);
    r += Brancos(20);
    r += Brancos(10);
    return Linha(r);
}

QByteArray fuRegistroR03Dimob(const TDeclaranteDimob& declarante, int ano, int sequencia,
                              const TVendaDimob& venda)
{
    const TDadosDeclaranteDimob& empreendimento = declarante.Dados;
    QByteArray r;
    // The fields add up to 247 bytes, plus CR LF.
    r.reserve(249);
    r += "R03";
    r += Numero(declarante.Documento, 14);
    r += Numero(ano, 4);
    r += Numero(sequencia, 5);
    // CpfCnpj always takes 14 bytes: 11 digits plus 3 blanks, or 14 digits.
    r += CpfCnpj(venda.CompradorDocumento);
    r += Texto(venda.CompradorNome, 60);
    r += Texto(venda.ContratoArquivo, 6);
    r += Data(venda.DataContrato);
    r += Dinheiro(venda.Valor);
    r += Dinheiro(venda.RecebidoNoAno);
    r += Texto(empreendimento.EmpreendimentoZona, 1);
    r += Texto(
        fuEnderecoImovelDimob(empreendimento.EmpreendimentoEndereco, venda.Quadra, venda.Lote), 60);
    r += Numero(empreendimento.EmpreendimentoCep, 8);
    r += Numero(empreendimento.EmpreendimentoMunicipio, 4);
    r += Brancos(20);
    r += Texto(empreendimento.EmpreendimentoUf, 2);
    r += Brancos(10);
    return Linha(r);
}

QByteArray fuTrailerDimob()
{
    // "T9" plus 100 blanks is the 102-byte trailer.
    return Linha(QByteArrayLiteral("T9") + Brancos(100));
}
