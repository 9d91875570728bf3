/*
 * Issues and shows the boletos of the lot's ticked installments. GeraBoletosDoLote first posts any
 * open grid edit and refuses a lot or installment that differs from its stored row. It then
 * collects the ticked IDs, hands them to EmiteBoletos and copies the new interest and nosso número
 * back into the grid. Next it renders the PDFs, opens them in the viewer and reports through
 * InformaEmissao. While issuance runs, the grid's refreshes are suspended and its position is
 * saved. A scope guard restores both, including when an exception leaves the block.
 */
#include "sales/BoletosLote.h"

#include "banking/ZfAbrePdf.h"
#include "banking/ZfEmissaoBoleto.h"
#include "banking/ZfProgressoTela.h"
#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/ZfDialogs.h"
#include "sales/UDmLote.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>

namespace {

const QString MensagemSalvar =
    QStringLiteral("Salve o lote antes de gerar boletos: o boleto sai dos dados gravados do lote e "
                   "das parcelas.");

// The lot's columns that go into a boleto must be the stored ones.
void ExigeLoteGravado(const TZfQuery& lote)
{
    // An inserted lot has no stored row yet, so nothing issued from the database could match it.
    if (lote.UpdateStatus() == usInserted)
        throw EZfErro(MensagemSalvar);
    // Only these four columns block issuance; changes to other lot columns are allowed through.
    for (const char* campo : {"ID_CLIENTE", "CONTRATO", "QUADRA", "LOTE"})
        if (lote.FieldByName(QLatin1String(campo)).Mudou())
            throw EZfErro(MensagemSalvar);
}

// The IDs of the ticked installments in grid order; each must be stored as shown.
std::vector<int> ParcelasMarcadas(TZfQuery& titulo)
{
    std::vector<int> ids;
    // This walk moves the cursor; GeraBoletosDoLote saved the position beforehand and restores it
    // afterwards.
    for (titulo.First(); !titulo.Eof(); titulo.Next()) {
        if (titulo.FieldByName(QStringLiteral("SELECAO")).AsString() != QLatin1String("1"))
            continue;
        const TZfField& id = titulo.FieldByName(QStringLiteral("ID"));
        // A null ID or an inserted row means the installment is not in the database, so it cannot
        // be issued.
        if (id.IsNull() || titulo.UpdateStatus() == usInserted)
            throw EZfErro(MensagemSalvar);
        // Only Gravavel fields are compared, so a changed field outside that set does not count as
        // unsaved.
        for (int i = 0; i < titulo.FieldCount(); ++i)
            if (titulo.Fields(i).Gravavel() && titulo.Fields(i).Mudou())
                throw EZfErro(MensagemSalvar);
        // IDs are pushed in cursor order, which is the grid's order.
        ids.push_back(id.AsInteger());
    }
    return ids;
}

// What issuance wrote to the installments, shown in the grid.
void MostraNasParcelas(TZfQuery& titulo, const std::vector<TBoletoEmitido>& emitidos)
{
    for (const TBoletoEmitido& emitido : emitidos) {
        // Reprinted boletos (Novo false) left the installment unchanged, and rows no longer in the
        // grid cannot be shown, so both are skipped.
        if (!emitido.Novo || !titulo.Locate(QStringLiteral("ID"), emitido.IdTitulo))
            continue;
        // The values go into the grid's cached row through Edit/Post, one installment at a time.
        titulo.Edit();
        titulo.FieldByName(QStringLiteral("VALOR_JUROS")).SetValue(emitido.ValorJuros);
        titulo.FieldByName(QStringLiteral("NOSSO_NUMERO_BANCO")).SetValue(emitido.NossoNumero);
        titulo.Post();
    }
}

// The installments refused by issuance, one line each, numbered as the grid shows them.
QString TextoRecusadas(TZfQuery& titulo, std::vector<TParcelaRecusada> recusadas)
{
    // The vector is taken by value so that missing installment numbers can be filled in without
    // touching the caller's copy.
    QStringList linhas{QStringLiteral("Não foi gerado boleto para:")};
    for (TParcelaRecusada& recusada : recusadas) {
        // A Parcela of 0 means issuance gave no number; the number is then read from the grid row
        // with that ID, if it is still there.
        if (recusada.Parcela == 0 && titulo.Locate(QStringLiteral("ID"), recusada.IdTitulo))
            recusada.Parcela = titulo.FieldByName(QStringLiteral("PARCELA")).AsInteger();
        linhas << recusada.Texto();
    }
    return linhas.join(QLatin1Char('\n'));
}

// What the clerk is told after the boletos were rendered: how many, where the files are and
// whether the viewer showed them, then the installments that got none. The box offers to open
// the folder.
void InformaEmissao(const TEmissao& emissao, const std::vector<QString>& arquivos, bool carne,
                    bool abertos, const QString& recusadas, QWidget* dono)
{
    // Entries with Novo false are reprints. For example, 5 emitted with 3 new gives "3 boleto(s)
    // gerado(s) e 2 boleto(s) já em aberto impresso(s) de novo."
    int novos = 0;
    for (const TBoletoEmitido& emitido : emissao.Emitidos)
        novos += emitido.Novo ? 1 : 0;
    const int reimpressos = static_cast<int>(emissao.Emitidos.size()) - novos;
    QStringList linhas;
    QString quantos = QStringLiteral("%1 boleto(s) gerado(s)").arg(novos);
    if (reimpressos > 0)
        quantos +=
            QStringLiteral(" e %1 boleto(s) já em aberto impresso(s) de novo").arg(reimpressos);
    linhas << quantos + QLatin1Char('.');
    // Expects at least one file path; the folder of the first file is the one the button opens.
    const QString pasta = QFileInfo(arquivos.front()).absolutePath();
    // A carnê is a single file, so its path is named. Separate PDFs are named by their folder
    // instead.
    if (carne) {
        linhas << QStringLiteral("O carnê foi gravado em \"%1\"%2.")
                      .arg(QDir::toNativeSeparators(arquivos.front()),
                           abertos ? QString()
                                   : QStringLiteral(", mas nenhum aplicativo pôde abri-lo"));
    } else {
        linhas << QStringLiteral("Os PDFs foram gravados na pasta \"%1\"%2.")
                      .arg(QDir::toNativeSeparators(pasta),
                           abertos ? QString()
                                   : QStringLiteral(", mas nenhum aplicativo pôde abri-los"));
    }
    // An empty string adds a blank line between the summary and the refused installments.
    if (!recusadas.isEmpty())
        linhas << QString() << recusadas;
    // The icon becomes a warning whenever some installment got no boleto.
    QMessageBox caixa(recusadas.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                      QStringLiteral("Boletos Gerados"), linhas.join(QLatin1Char('\n')),
                      QMessageBox::Ok, dono);
    QPushButton* abrePasta =
        caixa.addButton(QStringLiteral("Abrir Pasta"), QMessageBox::ActionRole);
    // Ok stays the default button, so Enter closes the box rather than opening the folder.
    caixa.setDefaultButton(QMessageBox::Ok);
    caixa.exec();
    // The extra button does not close the box with a standard code, so the click is read back
    // through clickedButton after exec returns.
    if (caixa.clickedButton() == abrePasta && !AbrePasta(pasta))
        MostraAviso(QStringLiteral("Nenhum aplicativo pôde abrir a pasta \"%1\".")
                        .arg(QDir::toNativeSeparators(pasta)));
}

} // namespace

void GeraBoletosDoLote(TDmLote& dm, bool negociacao, bool carne, QWidget* dono)
{
    TZfQuery& titulo = *dm.QuTitulo;
    // Posting first turns an open edit into a change that Mudou reports, so an unsaved edit is
    // refused rather than silently ignored.
    PostaSeEditando(titulo);
    ExigeLoteGravado(*dm.QuLote);
    std::vector<QString> arquivos;
    QString recusadas;
    TEmissao emissao;
    {
        // The block scopes the guard and the progress screen: both end before the viewer opens and
        // the message appears.
        const TZfPosicao posicao = SalvaPosicao(titulo);
        titulo.DisableControls();
        const auto restaura = qScopeGuard([&] {
            titulo.EnableControls();
            RestauraPosicao(titulo, posicao);
        });
        TProgressoTela progresso(dono);
        emissao =
            EmiteBoletos(ParcelasMarcadas(titulo),
                         negociacao ? TModoEmissao::Negociacao : TModoEmissao::Normal, &progresso);
        MostraNasParcelas(titulo, emissao.Emitidos);
        if (!emissao.Recusadas.empty())
            recusadas = TextoRecusadas(titulo, emissao.Recusadas);
        // When nothing was emitted, the refusal text becomes the error itself. The guard still
        // restores the grid.
        if (emissao.Emitidos.empty())
            throw EZfErro(recusadas);
        std::vector<int> boletos;
        for (const TBoletoEmitido& emitido : emissao.Emitidos)
            boletos.push_back(emitido.IdBoleto);
        // With carne, GerarCarne's single file is wrapped in a one-element vector so the opening
        // loop below handles both cases alike.
        if (carne)
            arquivos = {GerarCarne(boletos, fuPastaBoletos(), &progresso)};
        else
            arquivos = GerarPDFBoletos(boletos, fuPastaBoletos(), &progresso);
    }
    // One viewer that cannot open the first file will not open the others.
    bool abertos = true;
    // The assignment inside the condition records the failure. The loop then stops, leaving
    // abertos false for the message.
    for (const QString& arquivo : arquivos)
        if (!(abertos = AbreArquivoPdf(arquivo)))
            break;
    InformaEmissao(emissao, arquivos, carne, abertos, recusadas, dono);
}
