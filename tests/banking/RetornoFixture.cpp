/*
 * Seeds a small portfolio of two companies for the return tests and builds return records for
 * company 1's account with fixed CNPJ, agency and beneficiary code. Evento240 makes one event as a
 * T and U segment pair. Arquivo240 wraps a list of such events between the file and lot headers
 * and their trailers. Valor and Conta read single values through DMPrincipal, and Parcela and
 * SituacaoBoleto read one column of an installment or boleto.
 */
#include "tests/banking/RetornoFixture.h"

#include "data/DMPrincipal.h"
#include "tests/collection/CobRetornoFixture.h"

QVariant Valor(const QString& sql)
{
    return DMPrincipal->ValorSelect(sql);
}

int Conta(const QString& sql)
{
    return Valor(sql).toInt();
}

std::string Nosso(const std::string& digitos)
{
    // Zero-pads to the 15 digits of a nosso número, e.g. "101" becomes "000000000000101".
    return std::string(15 - digitos.size(), '0') + digitos;
}

std::vector<std::string> Evento240(const std::string& codigo, const std::string& nosso,
                                   const std::string& seuNumero, const std::string& pago,
                                   const std::string& data)
{
    // Pads the own number with spaces to the 25 characters written at 106, e.g. "0001234" is
    // followed by 18 spaces.
    const std::string seu = seuNumero + std::string(25 - seuNumero.size(), ' ');
    // No fee and no interest: the bank credits what the payer paid.
    return {SegmentoT({{16, codigo}, {42, nosso}, {106, seu}, {199, Valor15(0)}}),
            SegmentoU({{16, codigo}, {18, Valor15(0)}, {78, pago}, {93, pago}, {138, data}})};
}

std::string Header240DaEmpresa(const std::vector<TCampo>& extras)
{
    // The defaults come first and the extras are appended after them, in the order given.
    std::vector<TCampo> campos{{19, "47182935000108"}, {53, "01234"}};
    campos.insert(campos.end(), extras.begin(), extras.end());
    return Header240(campos, "050", "548721");
}

std::string Lote240DaEmpresa()
{
    // The CNPJ here is widened to 15 digits with a leading zero, unlike the 14 of the file header.
    return Lote240({{19, "047182935000108"}, {34, "548721"}, {54, "01234"}});
}

std::string Header400DaEmpresa(const std::vector<TCampo>& extras)
{
    // The code carries a trailing space to fill its seven characters.
    std::vector<TCampo> campos{{27, "1234"}, {31, "548721 "}};
    campos.insert(campos.end(), extras.begin(), extras.end());
    return Header400(campos);
}

// The same account's CNPJ, agency and code at the positions of a CNAB 400 detail.
const std::vector<TCampo> Beneficiario400DaEmpresa{
    {4, "47182935000108"}, {18, "1234"}, {22, "548721 "}};

std::string Arquivo240(const std::vector<std::vector<std::string>>& eventos)
{
    // Record order: file header, lot header, each event's segments as given, lot trailer, file
    // trailer.
    std::vector<std::string> registros{Header240DaEmpresa(), Lote240DaEmpresa()};
    for (const auto& e : eventos)
        registros.insert(registros.end(), e.begin(), e.end());
    registros.push_back(TrailerLote240());
    registros.push_back(Trailer240());
    return Arquivo(registros);
}

std::string Valor15(int centavos)
{
    const std::string t = std::to_string(centavos);
    // E.g. 500 cents (R$ 5,00) becomes "000000000000500".
    return std::string(15 - t.size(), '0') + t;
}

void CriaCarteira()
{
    DMPrincipal->Executa(
        QStringLiteral("INSERT INTO CLIENTE (ID, TIPO_PESSOA, CPF_CNPJ, NOME, ID_EMPRESA) VALUES "
                       "(9001, 'F', '52998224725', 'Cliente do Retorno', 1), "
                       "(9002, 'F', '11144477735', 'Cliente da Outra', 2)"));
    // Lots 9001 and 9002 belong to client 9001 of company 1, lot 9003 to client 9002 of company 2.
    DMPrincipal->Executa(QStringLiteral(
        "INSERT INTO LOTE (ID, QUADRA, LOTE, CONTRATO, SITUACAO_LOTE, ID_CLIENTE, ID_EMPRESA) "
        "VALUES (9001, 90, 1, '0001234', 2, 9001, 1), (9002, 90, 2, '12345678', 2, 9001, 1), "
        "(9003, 91, 1, '0005555', 2, 9002, 2)"));
    // Lot 9001 gets installments 1..8 and the others 1..12, 32 rows in all, each of 500 due
    // 2026-03-10; lot 9003's rows take client 9002 and company 2.
    for (int p = 1; p <= 12; ++p) {
        for (int lote : {9001, 9002, 9003})
            if (lote != 9001 || p <= 8)
                DMPrincipal->Executa(
                    QStringLiteral("INSERT INTO TITULO (ID_LOTE, PARCELA, ID_CLIENTE, "
                                   "ID_TITULO_SITUACAO, ID_MEIO_PAGAMENTO, DATA_VENCIMENTO, "
                                   "VALOR_TITULO, ID_EMPRESA) VALUES (%1, %2, %3, 1, 1, "
                                   "'2026-03-10', 500, %4)")
                        .arg(lote)
                        .arg(p)
                        .arg(lote == 9003 ? 9002 : 9001)
                        .arg(lote == 9003 ? 2 : 1));
    }
    DMPrincipal->Executa(QStringLiteral("UPDATE TITULO SET DATA_CANCELAMENTO = '2026-01-01' "
                                        "WHERE ID_LOTE = 9001 AND PARCELA = 3"));
    DMPrincipal->Executa(QStringLiteral("UPDATE TITULO SET NOSSO_NUMERO_BANCO = "
                                        "'140000000000101' WHERE ID_LOTE = 9001 AND PARCELA = 1"));
    // This number is stored with 10 digits, not zero-filled to 15 like the others.
    DMPrincipal->Executa(QStringLiteral("UPDATE TITULO SET NOSSO_NUMERO_BANCO = "
                                        "'1400000102' WHERE ID_LOTE = 9001 AND PARCELA = 2"));
    DMPrincipal->Executa(QStringLiteral("UPDATE TITULO SET NOSSO_NUMERO_BANCO = "
                                        "'140000000000901' WHERE ID_LOTE = 9003 AND PARCELA = 1"));
    // Boleto 9103's nosso número matches no installment, and 9109 belongs to company 2.
    DMPrincipal->Executa(QStringLiteral(
        "INSERT INTO BOLETO (ID_BOLETO, ID_BANCO, ID_EMPRESA, ID_CLIENTE, ID_BOLETO_SITUACAO, "
        "NOSSO_NUMERO_BANCO) VALUES (9101, '104', 1, 9001, 1, '140000000000101'), "
        "(9102, '104', 1, 9001, 1, '1400000102'), (9103, '104', 1, 9001, 1, '140000000000104'), "
        "(9109, '104', 2, 9002, 1, '140000000000901')"));
}

QString Parcela(int lote, int parcela, const char* coluna)
{
    const QVariant valor =
        Valor(QStringLiteral("SELECT %1 FROM TITULO WHERE ID_LOTE = %2 AND PARCELA = %3")
                  .arg(QLatin1String(coluna))
                  .arg(lote)
                  .arg(parcela));
    // A NULL column gives a null QString, so the check does not depend on how the QVariant
    // converts NULL.
    return valor.isNull() ? QString() : valor.toString();
}

QString SituacaoBoleto(int id)
{
    return Valor(
               QStringLiteral("SELECT ID_BOLETO_SITUACAO FROM BOLETO WHERE ID_BOLETO = %1").arg(id))
        .toString();
}
