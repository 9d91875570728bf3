/*
 * Configures the client register's data module. QuCliente is the cached, updatable client query,
 * set up with its key, captions, defaults, a formatted-document calculated field, edit masks and
 * the fields checked at post. QuUF lists the states sorted by abbreviation. The global DmCliente
 * starts null.
 */
#include "sales/UDmCliente.h"

#include "data/ZfQuery.h"
#include "forms/USysFuncs.h"

TDmCliente* DmCliente = nullptr;

namespace {

// Appends a configuration item for the column to the query's item list and returns it for the
// caller to fill.
TZfItem& Item(TZfQuery& query, const QString& campo)
{
    TZfItem& item = query.ConfigItens.Add();
    item.Campo = campo;
    return item;
}

} // namespace

TDmCliente::TDmCliente(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DmCliente"));
    ConfiguraQuCliente();

    QuUF = new TZfQuery(this);
    QuUF->setObjectName(QStringLiteral("QuUF"));
    QuUF->SetSQL(QStringLiteral("SELECT CODIGO_CEP_UF, UF\n  FROM CEP_UF"));
    QuUF->SetIndexFieldNames(QStringLiteral("UF"));
    QuUF->Loaded();
}

void TDmCliente::ConfiguraQuCliente()
{
    QuCliente = new TZfQuery(this);
    TZfQuery& q = *QuCliente;
    q.setObjectName(QStringLiteral("QuCliente"));
    q.SetSQL(QStringLiteral("SELECT *\n  FROM CLIENTE\nORDER BY NOME"));

    TZfItem& id = Item(q, QStringLiteral("ID"));
    // The key is auto-incremented from the CLIENTE generator named below.
    id.Chave = true;
    id.AutoIncremento = true;
    TZfItem& tipo = Item(q, QStringLiteral("TIPO_PESSOA"));
    tipo.Requerido = true;
    tipo.Rotulo = QStringLiteral("Tipo Pessoa");
    tipo.ValorPadrao = QStringLiteral("F");
    TZfItem& documento = Item(q, QStringLiteral("CPF_CNPJ"));
    documento.Requerido = true;
    documento.Rotulo = QStringLiteral("CPF/CNPJ");
    TZfItem& nome = Item(q, QStringLiteral("NOME"));
    nome.Requerido = true;
    nome.Rotulo = QStringLiteral("Nome");
    Item(q, QStringLiteral("EMAIL")).Rotulo = QStringLiteral("Email");
    Item(q, QStringLiteral("DATA_CADASTRO")).ValorPadrao = QStringLiteral("%DATA_ATUAL%");
    Item(q, QStringLiteral("ATIVO")).ValorPadrao = QStringLiteral("1");
    Item(q, QStringLiteral("ID_EMPRESA")).ValorPadrao = QStringLiteral("%EMPRESA%");

    q.Formulario = QStringLiteral("FrmClienteEdit");
    q.GeneratorName = QStringLiteral("CLIENTE");
    // The items' own required checking is turned off; the BeforePost handler below marks the
    // fields that the data layer then refuses to post empty.
    q.ValidaCamposRequeridos = false;
    q.SetCachedUpdates(true);
    q.SetUpdateData(true);

    q.AddCalculatedField(QStringLiteral("CK_CPF_CNPJ_FORMATADO"), ftString, 30);
    // Recomputed with each row's calculated fields from the raw CPF_CNPJ, so the formatted
    // document follows every edit of the raw one.
    q.OnCalcFields = [](TZfQuery& query) {
        query.FieldByName(QStringLiteral("CK_CPF_CNPJ_FORMATADO"))
            .SetValue(fuFormataCPFCNPJ(query.FieldByName(QStringLiteral("CPF_CNPJ")).AsString()));
    };
    // Field settings made before opening stay with the fields at every opening.
    const QString celular = QStringLiteral("(99) 99999-9999;0; ");
    q.DefineCampo(QStringLiteral("CELULAR")).SetEditMask(celular);
    q.DefineCampo(QStringLiteral("CELULAR2")).SetEditMask(celular);
    q.DefineCampo(QStringLiteral("FIXO")).SetEditMask(QStringLiteral("(99) 9999-9999;0; "));
    q.DefineCampo(QStringLiteral("CEP")).SetEditMask(QStringLiteral("99.999-999;0; "));
    // Refused by the data layer when a row is posted without them; marked at
    // each post because every opening resets the fields' own flags.
    q.BeforePost = [](TZfQuery& query) {
        // These four fields are the only ones marked at post, whatever Requerido the items above
        // carry.
        for (const char* campo : {"CPF_CNPJ", "NOME", "EMAIL", "ID_EMPRESA"})
            query.FieldByName(QString::fromLatin1(campo)).SetRequired(true);
    };
    q.Loaded();
}
