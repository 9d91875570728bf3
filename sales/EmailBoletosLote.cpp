/*
 * Queues the open boletos of the lot's ticked installments for e-mail. The ticked installments are
 * read by row index, without moving the grid's cursor. Their open boletos are looked up and handed
 * to PedeEnvioEmail. Refusals whose reason says the boleto was already sent are offered for a
 * confirmed resend, and those new answers replace the first ones by boleto ID. Sending starts in
 * the background when anything was queued, and the remaining refusals are listed in one notice.
 */
#include "sales/EmailBoletosLote.h"

#include "banking/UFrmProgressoEmail.h"
#include "banking/ZfFilaEmail.h"
#include "base/ZfException.h"
#include "data/ZfQuery.h"
#include "forms/ZfDialogs.h"
#include "sales/UDmLote.h"

#include <QStringList>

namespace {

// The stored installments ticked in the grid; the grid's current row stays.
std::vector<int> ParcelasMarcadas(TZfQuery& titulo)
{
    std::vector<int> ids;
    const TZfField& selecao = titulo.FieldByName(QStringLiteral("SELECAO"));
    const TZfField& id = titulo.FieldByName(QStringLiteral("ID"));
    // ValorNaLinha reads each cached row by index, so the cursor never moves. Rows with a null ID
    // are not stored yet and are skipped.
    for (int linha = 0; linha < titulo.RecordCount(); ++linha)
        if (selecao.ValorNaLinha(linha).toString() == QLatin1String("1") &&
            !id.ValorNaLinha(linha).isNull())
            ids.push_back(id.ValorNaLinha(linha).toInt());
    return ids;
}

} // namespace

void EnviaBoletosDoLotePorEmail(TDmLote& dm, QWidget* dono)
{
    PostaSeEditando(*dm.QuTitulo);
    const std::vector<int> parcelas = ParcelasMarcadas(*dm.QuTitulo);
    if (parcelas.empty())
        throw EZfErro(QStringLiteral("Nenhuma parcela selecionada!"));
    const std::vector<int> boletos = fuBoletosAbertosDasParcelas(parcelas);
    if (boletos.empty())
        throw EZfErro(QStringLiteral("As parcelas marcadas não têm boleto em aberto: use \"Gerar "
                                     "Boleto\" antes de enviar."));
    // The first request is made with false; only the boletos the clerk confirms are asked for
    // again with true.
    std::vector<TPedidoEmail> pedidos = PedeEnvioEmail(boletos, false);
    std::vector<int> jaEnviados;
    QStringList nomesJaEnviados;
    // Refusals are classified by the text of Motivo: the two "already sent" prefixes are the ones
    // a resend can override.
    for (const TPedidoEmail& pedido : pedidos)
        if (!pedido.NaFila && (pedido.Motivo.startsWith(QStringLiteral("já foi enviado")) ||
                               pedido.Motivo.startsWith(QStringLiteral("o envio anterior")))) {
            jaEnviados.push_back(pedido.IdBoleto);
            nomesJaEnviados << pedido.Texto();
        }
    // No is the default button, so the clerk must choose explicitly to send again.
    if (!jaEnviados.empty() &&
        CaixaMensagem(dono, nomesJaEnviados.join(u'\n') + QStringLiteral("\n\nEnviar de novo?"),
                      QStringLiteral("Atenção!"), QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        for (const TPedidoEmail& pedido : PedeEnvioEmail(jaEnviados, true))
            for (TPedidoEmail& anterior : pedidos)
                if (anterior.IdBoleto == pedido.IdBoleto)
                    anterior = pedido;
    QStringList foraDaFila;
    bool algumNaFila = false;
    for (const TPedidoEmail& pedido : pedidos) {
        algumNaFila = algumNaFila || pedido.NaFila;
        // Already-sent refusals are left out even when the clerk declined the resend, since the
        // confirmation already named them.
        if (!pedido.NaFila && !pedido.Motivo.startsWith(QStringLiteral("já foi enviado")) &&
            !pedido.Motivo.startsWith(QStringLiteral("o envio anterior")))
            foraDaFila << pedido.Texto();
    }
    if (algumNaFila)
        EnviaEmailsEmSegundoPlano(dono);
    if (!foraDaFila.isEmpty())
        MostraAviso(QStringLiteral("Não entraram na fila de envio:\n") + foraDaFila.join(u'\n'));
}
