#pragma once

#include "banking/ZfRetornoBaixa.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class TProgressoRetorno;
class TZfQuery;

// Data module of the return run ("Retorno Bancário"): the active bank
// configurations of the signed-in user's company, the loaded bank with its
// folder of return files, and the run itself, shared by the screen and the
// command-line tool.
class TDmRetornoBancario : public QObject
{
    Q_OBJECT

public:
    explicit TDmRetornoBancario(QObject* owner = nullptr);

    TZfQuery* QuLkBancoConfig = nullptr;     // active configurations of the company
    TZfQuery* QuBancoConfiguracao = nullptr; // the chosen bank's configuration
    TZfQuery* QuEmpresa = nullptr;           // the company (person type, CPF/CNPJ)

    void AbreBancos();
    // Remembers the bank, opens its configuration and creates its folder
    // "Processados" when missing.
    void CarregaBanco(const QString& idBanco);
    const QString& IdBanco() const { return m_idBanco; }
    // The configured return folder as an absolute path (empty before a bank is loaded).
    const QString& PastaRetorno() const { return m_pasta; }
    const QString& Extensao() const { return m_extensao; }
    // The return files of the folder ("Diretório inválido!" when it does not exist).
    QStringList ListaArquivos() const;

    // Reads the given entries of the folder's list, refuses the run when a
    // file is of another account or company (ConfereBeneficiario), and
    // records, in one transaction, their events; settles what they paid and wrote off. A
    // write conflict runs the whole transaction again. Only after the commit
    // the files move into "Processados" (those processed before too). Checks
    // the configuration of `idBancoSelecionado` first.
    std::vector<TResumoArquivoRetorno> ProcessarRetorno(const QString& idBancoSelecionado,
                                                        const QStringList& entradas,
                                                        TProgressoRetorno& progresso);

    // What a run did, as the clerk and the command-line tool read it: a line
    // per file (its counts, or that it was processed before), the total
    // ("Total: N arquivos, ...") and one line per payment of an installment
    // settled already. The bank's rejections are apart (RejeicoesDoBanco).
    static QStringList ResumoDaExecucao(const std::vector<TResumoArquivoRetorno>& resumos);

    // The bank's rejections among the files of a run ("<file>:" and its reasons, a blank line
    // between files); empty when the bank rejected nothing.
    static QString RejeicoesDoBanco(const std::vector<TResumoArquivoRetorno>& resumos);

private:
    int ConfiguracaoDoRetorno(const QString& idBanco);

    QString m_idBanco;
    QString m_pasta;
    QString m_extensao;
    QString m_tipoLayout;
};
