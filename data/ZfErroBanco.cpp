/*
 * Turns a failed statement's QSqlError into what the program acts on. fuTipoErroBanco sorts the
 * server's native error number into conflict, lost connection, stale statement or other.
 * fuTextoErroBanco picks the text to keep, repaired by fuTextoDoServidor when the driver read it
 * as Latin-1. EZfErroBanco stores the number and that text when it is built, so
 * fuMensagemRestricao can later match the stored text against the server's phrasing and write a
 * Portuguese message, naming columns through the caller's callbacks. The MensagemBanco functions
 * return fixed Portuguese texts, and ComDetalhe appends the server's text when there is one.
 */
#include "data/ZfErroBanco.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Error numbers of MariaDB/MySQL servers and of their client library.
enum CodigoErro
{
    ServidorDesligando = 1053,
    Deadlock = 1213,
    ConexaoEncerrada = 1927,
    ServidorSumiu = 2006,
    ConexaoPerdidaNaConsulta = 2013,
    ConexaoPerdidaEstendido = 2055,
    ComandoFechado = 2056,
    InatividadeDoCliente = 4031
};

} // namespace

TTipoErroBanco fuTipoErroBanco(const QSqlError& erro)
{
    // nativeErrorCode is a string, and toInt gives 0 when it is empty or not numeric; 0 matches no
    // case, so it falls to Outro.
    switch (erro.nativeErrorCode().toInt()) {
    case Deadlock:
        return TTipoErroBanco::Conflito;
    case ServidorDesligando:
    case ConexaoEncerrada:
    case ServidorSumiu:
    case ConexaoPerdidaNaConsulta:
    case ConexaoPerdidaEstendido:
    case InatividadeDoCliente:
        return TTipoErroBanco::ConexaoPerdida;
    case ComandoFechado:
        return TTipoErroBanco::ComandoVencido;
    default:
        return TTipoErroBanco::Outro;
    }
}

QString fuTextoDoServidor(const QString& lido)
{
    // Only a text of Latin-1 characters can have come out of that reading,
    // and only valid UTF-8 bytes are read again; anything else is kept.
    for (const QChar c : lido)
        if (c.unicode() > 0xFF)
            return lido;
    // The Latin-1 bytes are the bytes the server sent, so decoding them as UTF-8 restores the
    // text: "Ã§" becomes the bytes 0xC3 0xA7 and then "ç". hasError catches bytes that are not
    // valid UTF-8, such as a lone 0xE7 from a text that really was Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(lido.toLatin1());
    return utf8.hasError() ? lido : texto;
}

QString fuTextoErroBanco(const QSqlError& erro)
{
    // Trimming comes before the emptiness test, so a server text made only of blanks falls back to
    // the driver's text.
    const QString banco = fuTextoDoServidor(erro.databaseText().trimmed());
    return banco.isEmpty() ? erro.text().trimmed() : banco;
}

// Codigo is 0 when the error carries no numeric native code, and then fuMensagemRestricao returns
// an empty text.
EZfErroBanco::EZfErroBanco(QString mensagem, const QSqlError& erro)
    : EZfErro(std::move(mensagem)), m_codigo(erro.nativeErrorCode().toInt()),
      m_textoBanco(fuTextoErroBanco(erro))
{}

namespace {

enum CodigoRestricao
{
    ColunaNula = 1048,
    Duplicado = 1062,
    ForaDoLimite = 1264,
    LongoDemais = 1406,
    HaDependentes = 1451,
    SemReferencia = 1452
};

// The first capture of the pattern in the server's text.
QString Trecho(const QString& texto, const QString& padrao)
{
    // A pattern that does not match gives an empty capture. That empty text goes on to rotulo or
    // into the message as it is, with no error.
    return QRegularExpression(padrao).match(texto).captured(1);
}

QString Aspas(const QString& texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

} // namespace

QString fuMensagemRestricao(const EZfErroBanco& erro,
                            const std::function<QString(const QString& coluna)>& rotulo,
                            const std::function<QStringList(const QString& chave)>& colunasDaChave)
{
    const QString& texto = erro.TextoBanco();
    // The column is matched for every code, but only the null, too-long and out-of-range cases use
    // it.
    const QString coluna = Trecho(texto, QStringLiteral("[Cc]olumn '([^']+)'"));
    switch (erro.Codigo()) {
    case ColunaNula:
        return QStringLiteral("É necessário preencher o campo %1").arg(Aspas(rotulo(coluna)));
    case LongoDemais:
        return QStringLiteral("O valor de %1 é mais longo do que o campo permite.")
            .arg(Aspas(rotulo(coluna)));
    case ForaDoLimite:
        return QStringLiteral("O valor de %1 está fora do limite que o campo permite.")
            .arg(Aspas(rotulo(coluna)));
    case Duplicado: {
        // MariaDB names the key alone, MySQL 8 as TABLE.KEY.
        QString chave = Trecho(texto, QStringLiteral("for key '([^']+)'"));
        // lastIndexOf gives -1 when there is no dot, so mid(0) keeps the whole name; for "t.uk_x"
        // only "uk_x" is kept.
        chave = chave.mid(chave.lastIndexOf(QLatin1Char('.')) + 1);
        QStringList nomes;
        for (const QString& c : colunasDaChave(chave))
            nomes << Aspas(rotulo(c));
        // No columns, for example from a key name colunasDaChave does not know, gives the generic
        // text without names.
        if (nomes.isEmpty())
            return QStringLiteral("Já existe outro registro com estes dados.");
        if (nomes.size() == 1)
            return QStringLiteral("Já existe outro registro com este valor em %1.")
                .arg(nomes.first());
        // Three columns A, B and C read as "A", "B" e "C": all but the last are joined with
        // commas, and the last follows " e ".
        return QStringLiteral("Já existe outro registro com estes valores em %1.")
            .arg(nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
                 nomes.last());
    }
    // The dependent table is the backquoted name just before ", CONSTRAINT" in the server text,
    // and it is shown raw, not through rotulo.
    case HaDependentes:
        return QStringLiteral("O registro não pode ser excluído nem ter a chave alterada: há "
                              "registros em %1 ligados a ele.")
            .arg(Trecho(texto, QStringLiteral("`([^`]+)`, CONSTRAINT")));
    // The foreign-key column goes through rotulo, but the referenced table is shown as the server
    // named it.
    case SemReferencia:
        return QStringLiteral("O valor de %1 não existe em %2.")
            .arg(Aspas(rotulo(Trecho(texto, QStringLiteral("FOREIGN KEY \\(`([^`]+)`")))),
                 Trecho(texto, QStringLiteral("REFERENCES `([^`]+)`")));
    // An empty text tells the caller this was not a refused write, so it needs a message of its
    // own.
    default:
        return QString();
    }
}

namespace MensagemBanco {

QString ConexaoCaiuNaTransacao()
{
    return QStringLiteral("A conexão com o banco de dados caiu durante a operação. Nada dela foi "
                          "gravado; repita a operação.");
}

QString ConexaoCaiuNoCommit()
{
    return QStringLiteral(
        "A conexão com o banco de dados caiu enquanto a gravação era confirmada; não é possível "
        "saber se ela foi concluída. Confira os dados antes de repetir a operação.");
}

QString SemConexao()
{
    return QStringLiteral("Não foi possível restabelecer a conexão com o banco de dados. "
                          "Verifique a rede e o servidor e tente novamente.");
}

QString Conflito()
{
    return QStringLiteral("Outra estação gravou os mesmos dados ao mesmo tempo (conflito de "
                          "gravação). Nada desta operação foi gravado; repita a operação.");
}

QString ConflitoPersistente(int tentativas)
{
    return QStringLiteral("Outra estação gravou os mesmos dados ao mesmo tempo e a operação não "
                          "pôde ser concluída em %1 tentativas. Nada foi gravado; tente novamente "
                          "em instantes.")
        .arg(tentativas);
}

QString TransacaoDesfeita()
{
    return QStringLiteral("A operação foi desfeita por um erro anterior; nada dela foi gravado.");
}

QString ComDetalhe(const QString& mensagem, const QSqlError& erro)
{
    const QString detalhe = fuTextoErroBanco(erro);
    // With neither server nor driver text, the message stands alone, without an empty "Detalhe"
    // line.
    return detalhe.isEmpty() ? mensagem : mensagem + QStringLiteral("\n\nDetalhe: ") + detalhe;
}

} // namespace MensagemBanco
