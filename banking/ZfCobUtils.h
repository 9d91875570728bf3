#pragma once

#include "collection/CobTipos.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class TCobBoleto;
class TCobDate;
class TCobTitulo;
class TZfQuery;

// The glue between the database rows and the collection engine, shared by
// issuance, remittance and the command-line tool. No widgets here.

// Runs the whole body as one database transaction and commits it, again
// from the start after a write conflict (error 1213); any other error rolls
// it back and propagates. Nothing outside the database (files, messages)
// may become final inside the body.
void ExecutaTransacaoBanco(const std::function<void()>& corpo);

// Runs the statement on the program's connection with the values bound by
// name (":ID_EMPRESA" -> value); a failure raises EZfErro with the
// database's text. The query is forward-only, before its first row. Every
// bank flow (issuance, remittance, return, manual settlement) runs its
// statements through here.
QSqlQuery fuExecutaBanco(const QString& sql, const QVariantMap& valores = {});

// The markers of a list of values for an IN (...) or VALUES clause, named
// after the prefix and the position (":B0,:B1,..."); the values go into
// `valores` under those names.
QString fuMarcadoresDaLista(const QString& prefixo, const QVariantList& lista,
                            QVariantMap& valores);

// Runs `sql` ("%1" standing for the markers of the list) once per slice of the values, with the
// fixed values bound too, so that no statement grows with the list; `linha` reads every row.
void fuConsultaEmLotes(const QString& sql, const QVariantMap& fixos, const QVariantList& valores,
                       const std::function<void(QSqlQuery&)>& linha = {});

// The values with ":ID_EMPRESA" bound to the signed-in user's company.
QVariantMap fuComEmpresa(QVariantMap valores = {});

// The installment status of every settlement by hand (SITUACAO_BAIXA_MANUAL
// of the company's Caixa configuration, "PAGO MANUALMENTE"); 0 when none is
// configured.
int fuSituacaoBaixaManual();

// The engine's date for a database value; null is "not set".
TCobDate fuDataCobranca(const QDate& data);
class TCobMoney;

// A money value read from the database; null is zero.
TCobMoney fuDinheiro(const QVariant& valor);

// Loads the title from the current row of a query over BOLETO columns (the
// boleto-to-title mapping of issuance and remittance). dataServidor is the
// processing date printed on the document.
void CarregaTituloDoBoleto(TCobTitulo& titulo, const TZfQuery& boleto, const QDate& dataServidor);

// Fills the beneficiary from the company row (EMPRESA with UF) and the bank
// configuration row (BANCO_CONFIGURACAO); the engine's bank must be set.
void PreencheCedente(TCobBoleto& boleto, const TZfQuery& empresa, const TZfQuery& configuracao);

// The nosso número as a number of 15 digits, the width of Caixa's files: its
// digits zero-filled on the left. A text that is not 1 to 15 digits comes
// back trimmed, as it stands (it matches no file's number).
QString fuNossoNumero15(const QString& nossoNumero);

// Every text a stored nosso número may hold for the 15-digit number, whatever
// width the counter or the boleto had: the number zero-filled to each width
// from its significant digits up to 15. Looks stored numbers up by index.
QStringList fuFormasDoNossoNumero(const QString& nossoNumero15);

// "CNAB240" or "CNAB400" in any letter case; anything else stops with
// "Tipo de Layout não suportado".
TCobLayoutRemessa fuLayoutRemessa(const QString& tipoLayout);

// The file name prefix of a configuration's remittances: PREFIXO_ARQUIVO
// trimmed, "E" when blank. Letters and digits only (the name goes into a
// shared folder and to the bank); anything else stops with a message.
QString fuPrefixoArquivoRemessa(const QString& configurado);

// The prefix + the day as two digits + the file number in its rightmost 5
// digits + ".rem" ("E0700023.rem"): any name with the extension ".rem" goes
// to the bank (item 1.6 of Caixa's CNAB 240 and 400 manuals).
QString fuNomeArquivoRemessa(const QString& prefixo, const QDate& dia, qint64 numero);

// The counter text advanced by one, always 15 digits wide (the width of the
// nosso número in the files), whatever width the counter was stored with.
// Never wraps: a value that would need more digits, or exceed the configured
// maximum (when maximo is not blank), stops with a message; so does a
// counter that is not a number.
QString fuProximoSequencial(const QString& atual, const QString& maximo);

// The message of an issued boleto: "REF A PARCELA " + installment + " " +
// the month of its due date in capitals + " " + its year, a carriage
// return, the note (late days, negotiation; may be empty), "QD " + block +
// " LT " + lot.
QString fuMensagemBoleto(int parcela, const QDate& vencimentoParcela, const QString& nota,
                         const QString& quadra, const QString& lote);

// The contract followed by the installment number in 3 digits (its rightmost
// 3 when longer): contract 1020, installment 7 gives "1020007".
QString fuMeuNumeroBanco(const QString& contrato, int parcela);
