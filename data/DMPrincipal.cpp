#include "data/DMPrincipal.h"

#include "app/ZfCrypt.h"
#include "app/ZfFileManagerINI.h"
#include "data/ZfException.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <utility>

TConexao Conexao;
TDMPrincipal* DMPrincipal = nullptr;

namespace {

const QString Cr = QStringLiteral("\r");

QString NovoNomeConexao()
{
    static QAtomicInt contador;
    return QStringLiteral("ConGeral%1").arg(contador.fetchAndAddRelaxed(1));
}

std::function<void(const QString&, const QString&)>& MostradorAviso()
{
    static std::function<void(const QString&, const QString&)> mostrador =
        [](const QString& titulo, const QString& texto) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
        };
    return mostrador;
}

QString LeConexao(const QString& chave, const QString& arquivoIni)
{
    return LerValorINI(TTipoValorINI::Texto, QStringLiteral("CONEXAO"), chave, arquivoIni, QString())
        .toString();
}

} // namespace

QString fuQuotedStr(const QString& valor)
{
    QString resultado = valor;
    resultado.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + resultado + QLatin1Char('\'');
}

void DefineMostradorAviso(std::function<void(const QString&, const QString&)> mostrador)
{
    MostradorAviso() = std::move(mostrador);
}

void MostraAvisoServico(const QString& titulo, const QString& texto)
{
    MostradorAviso()(titulo, texto);
}

void fuExecutaPreparada(QSqlQuery& query)
{
    if (!query.exec())
        throw EZfErro(query.lastError().text());
}

void ConfiguraConexao(QSqlDatabase& conexao, const TConexao& valores)
{
    const QString driver = valores.DriverName.toUpper();
    if (driver != QLatin1String("MYSQL") && driver != QLatin1String("MSSQL"))
        throw EZfErro(QStringLiteral("Driver %1 não suportado!").arg(valores.DriverName));
    conexao.setDatabaseName(valores.DataBase);
    conexao.setUserName(valores.UserName);
    conexao.setPassword(DescriptografaTexto(valores.Password));

    // SERVER is a host, "host:port", or the path of the server's unix socket.
    QStringList opcoes{QStringLiteral("CLIENT_FOUND_ROWS")};
    const QString servidor = valores.ServerName.trimmed();
    if (servidor.startsWith(QLatin1Char('/'))) {
        conexao.setHostName(QStringLiteral("localhost"));
        opcoes << QStringLiteral("UNIX_SOCKET=") + servidor;
    } else {
        const int doisPontos = servidor.lastIndexOf(QLatin1Char(':'));
        bool portaOk = false;
        const int porta = doisPontos > 0 ? servidor.mid(doisPontos + 1).toInt(&portaOk) : 0;
        conexao.setHostName(portaOk ? servidor.left(doisPontos) : servidor);
        if (portaOk)
            conexao.setPort(porta);
    }
    conexao.setConnectOptions(opcoes.join(QLatin1Char(';')));
}

TDMPrincipal::TDMPrincipal(QObject* owner) : QObject(owner), m_nomeConexao(NovoNomeConexao())
{
    setObjectName(QStringLiteral("DMPrincipal"));
}

TDMPrincipal::~TDMPrincipal()
{
    DisconectaDB();
    QSqlDatabase::removeDatabase(m_nomeConexao);
    if (DMPrincipal == this)
        DMPrincipal = nullptr;
}

QSqlDatabase TDMPrincipal::ConGeral() const
{
    return QSqlDatabase::database(m_nomeConexao, false);
}

void TDMPrincipal::CarregaParametrosDB(const QString& arquivoIni)
{
    Conexao.DriverName = LeConexao(QStringLiteral("DRIVERNAME"), arquivoIni);
    Conexao.DataBase = DescriptografaTexto(LeConexao(QStringLiteral("DATABASE"), arquivoIni));
    Conexao.UserName = DescriptografaTexto(LeConexao(QStringLiteral("USUARIO"), arquivoIni));
    Conexao.ServerName = DescriptografaTexto(LeConexao(QStringLiteral("SERVER"), arquivoIni));
    Conexao.Password = LeConexao(QStringLiteral("SENHA"), arquivoIni);
    for (const QString* valor : {&Conexao.DriverName, &Conexao.DataBase, &Conexao.UserName,
                                 &Conexao.ServerName, &Conexao.Password})
        if (valor->trimmed().isEmpty())
            throw EZfErro(QStringLiteral("Parametros de conexão com banco de dados não definidos") +
                          Cr + QStringLiteral("no arquivo de inicialização do sistema!"));
}

void TDMPrincipal::ConectaDBFireDac(const QString& arquivoIni)
{
    DisconectaDB();
    CarregaParametrosDB(arquivoIni);
    Conecta(Conexao);
}

void TDMPrincipal::Conecta(const TConexao& conexao)
{
    DisconectaDB();
    const QString driver = conexao.DriverName.toUpper() == QLatin1String("MSSQL")
                               ? QStringLiteral("QODBC")
                               : QStringLiteral("QMYSQL");
    if (QSqlDatabase::contains(m_nomeConexao))
        QSqlDatabase::removeDatabase(m_nomeConexao);
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_nomeConexao);
    ConfiguraConexao(db, conexao);
    if (!db.open())
        throw EZfErro(db.lastError().text());
    if (driver == QLatin1String("QMYSQL"))
        Executa(QStringLiteral(
            "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"));
}

bool TDMPrincipal::Connected() const
{
    return QSqlDatabase::contains(m_nomeConexao) && ConGeral().isOpen();
}

void TDMPrincipal::DisconectaDB()
{
    if (!QSqlDatabase::contains(m_nomeConexao))
        return;
    QSqlDatabase db = ConGeral();
    if (m_emTransacao)
        db.rollback();
    m_emTransacao = false;
    db.close();
}

void TDMPrincipal::StartTransaction()
{
    if (m_emTransacao)
        return;
    QSqlDatabase db = ConGeral();
    if (!db.transaction())
        throw EZfErro(db.lastError().text());
    m_emTransacao = true;
}

void TDMPrincipal::Commit()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    QSqlDatabase db = ConGeral();
    if (!db.commit())
        throw EZfErro(db.lastError().text());
}

void TDMPrincipal::Rollback()
{
    if (!m_emTransacao)
        return;
    m_emTransacao = false;
    ConGeral().rollback();
}

TDriverSQL TDMPrincipal::Driver() const
{
    const QString nome = Conexao.DriverName.toUpper();
    if (nome == QLatin1String("ORACLE"))
        return TDriverSQL::ORACLE;
    if (nome == QLatin1String("MSSQL"))
        return TDriverSQL::MSSQL;
    if (nome == QLatin1String("INTRBASE"))
        return TDriverSQL::INTERBASE;
    if (nome == QLatin1String("MSACCESS"))
        return TDriverSQL::MSACCESS;
    if (nome == QLatin1String("MYSQL"))
        return TDriverSQL::MYSQL;
    return TDriverSQL::DESCONHECIDO;
}

QVariant TDMPrincipal::ValorSelect(const QString& sql)
{
    QSqlQuery query(ConGeral());
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw EZfErro(query.lastError().text());
    return query.next() ? query.value(0) : QVariant();
}

void TDMPrincipal::Executa(const QString& sql)
{
    QSqlQuery query(ConGeral());
    if (!query.exec(sql))
        throw EZfErro(query.lastError().text());
}

QString TDMPrincipal::ProximoValorGerador(const QString& tabela)
{
    const QString chave = fuQuotedStr(tabela);
    try {
        StartTransaction();
        // The dummy update takes the row lock: other workstations drawing a
        // key for the same table wait here until this transaction ends.
        Executa(QStringLiteral("UPDATE GERADORES   SET ID = ID WHERE TABELA = ") + chave);
        const QVariant atual =
            ValorSelect(QStringLiteral("SELECT ID FROM GERADORES  WHERE TABELA = ") + chave);
        const QString texto = atual.toString().trimmed();
        bool ok = false;
        const qint64 valor = texto.toLongLong(&ok);
        if (!ok)
            throw EZfErro(QStringLiteral("Valor inválido no gerador da tabela %1: '%2'")
                              .arg(tabela, texto));
        // Keep the stored width; a value that needs more digits simply grows,
        // so no key is ever issued twice.
        const QString novo = QString::number(valor + 1).rightJustified(texto.size(), QLatin1Char('0'));
        Executa(QStringLiteral("UPDATE GERADORES   SET ID = ") + fuQuotedStr(novo) +
                QStringLiteral(" WHERE TABELA = ") + chave);
        Commit();
        return novo;
    } catch (const EZfErro& erro) {
        Rollback();
        MostraAvisoServico(QStringLiteral("Atenção !!!"), erro.Mensagem());
        return QString();
    }
}

void TDMPrincipal::AtualizaCep(const QString&, TZfQuery&)
{
    // Filled by the query layer once the dataset can be written.
}

TZfTransacao::TZfTransacao()
{
    DMPrincipal->StartTransaction();
}

TZfTransacao::~TZfTransacao()
{
    if (!m_concluida)
        DMPrincipal->Rollback();
}

void TZfTransacao::Commit()
{
    DMPrincipal->Commit();
    m_concluida = true;
}

QVariant fuGetFieldSelect(const QString& sql, bool mostraMensagem)
{
    if (sql.trimmed().isEmpty())
        return QVariant();
    try {
        return DMPrincipal->ValorSelect(sql);
    } catch (const EZfErro& erro) {
        if (mostraMensagem)
            MostraAvisoServico(
                QStringLiteral("Atenção !!!"),
                QStringLiteral("A função não conseguiu realizar a consulta através da") + Cr +
                    QStringLiteral("instrução fornecida. Por favor verifique e tente novamente.") +
                    Cr + QStringLiteral("Erro Gerado: ") + erro.Mensagem());
        return QString();
    }
}

QVariant fuGetFieldSelectRaise(const QString& sql)
{
    if (sql.trimmed().isEmpty())
        return QVariant();
    try {
        return DMPrincipal->ValorSelect(sql);
    } catch (const EZfErro& erro) {
        throw EZfErro(
            QStringLiteral("A função fuGetFieldSelectRaise não conseguiu realizar a consulta através da ") +
            Cr + QStringLiteral("instrução fornecida. Por favor verifique e tente novamente.") + Cr +
            QStringLiteral("Erro Gerado: ") + erro.Mensagem());
    }
}

bool fuExecutaSQL(const QString& sql)
{
    try {
        DMPrincipal->Executa(sql);
        return true;
    } catch (const EZfErro&) {
        return false;
    }
}

void ExecutaSQL(const QString& sql)
{
    DMPrincipal->Executa(sql);
}

bool fuExisteGerador(const QString& tabela)
{
    return fuGetFieldSelectRaise(QStringLiteral("SELECT COUNT(*) FROM GERADORES WHERE TABELA=") +
                                 fuQuotedStr(tabela))
               .toLongLong() > 0;
}

bool fuCriaGerador(const QString& tabela, int tamanho)
{
    if (fuExisteGerador(tabela))
        return true;
    fuExecutaSQL(QStringLiteral("INSERT INTO GERADORES( TABELA, ID, TAMANHO) VALUES(") +
                 fuQuotedStr(tabela) + QStringLiteral(",") + QStringLiteral("1,") +
                 QString::number(tamanho) + QStringLiteral(")"));
    return true;
}

QString fuProximoValorGerador(const QString& tabela)
{
    return DMPrincipal->ProximoValorGerador(tabela);
}

namespace {
QVariant DataDoServidor(const QString& mysql, const QString& mssql)
{
    QString sql;
    if (Conexao.DriverName == QLatin1String("MYSQL"))
        sql = mysql;
    else if (Conexao.DriverName == QLatin1String("MSSQL"))
        sql = mssql;
    else
        throw EZfErro(QStringLiteral("Driver não suportado!"));
    const QVariant valor = fuGetFieldSelect(sql, true);
    if (!valor.canConvert<QDateTime>() || !valor.toDateTime().isValid())
        throw EZfErro(QStringLiteral("'%1' não é uma data válida").arg(valor.toString()));
    return valor;
}
} // namespace

QDate fuDataServidor()
{
    return DataDoServidor(QStringLiteral("SELECT DATE(SYSDATE())"),
                          QStringLiteral("SELECT CAST(CONVERT(VARCHAR(10), GETDATE(), 120) AS "
                                         "SMALLDATETIME)"))
        .toDate();
}

QDateTime fuDataHoraServidor()
{
    return DataDoServidor(QStringLiteral("SELECT SYSDATE()"), QStringLiteral("SELECT GETDATE()"))
        .toDateTime();
}
