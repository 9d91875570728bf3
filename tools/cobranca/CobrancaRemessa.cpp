/*
 * Implements the remessa subcommand. It checks the layout, file number and output path, sets up
 * the collection, then streams the batch into a remittance writer created at the first title. The
 * writer's result is printed on standard output, and the titles it left out are listed on standard
 * error.
 */
#include "tools/cobranca/CobrancaRemessa.h"

#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobRemessaEmGravacao.h"
#include "collection/CobUtil.h"
#include "tools/cobranca/CobrancaEntrada.h"

#include <filesystem>
#include <iostream>
#include <optional>

int ExecutarRemessa(const TArgumentos& argumentos)
{
    const TCobrancaOpcoes opcoes(argumentos, {"layout", "numero", "saida", "agora"},
                                 {"teste", "ndjson"});
    const std::string layout = opcoes.Obrigatorio("layout");
    if (layout != "240" && layout != "400")
        throw EUsoInvalido("--layout deve ser 240 ou 400");
    const auto numero = ParseInt(opcoes.Obrigatorio("numero"));
    // An empty ParseInt result, or a value outside 0 to 99999999, is refused, so the cast to int
    // below cannot overflow.
    if (!numero || *numero < 0 || *numero > 99999999)
        throw EUsoInvalido("--numero deve ser um número inteiro de 0 a 99999999");
    const std::filesystem::path saida(opcoes.Obrigatorio("saida"));
    // A path ending in a separator, such as "out/", has no file name and is refused.
    if (saida.filename().empty())
        throw EUsoInvalido("--saida deve nomear um arquivo");

    TCobBoleto boleto;
    if (const auto agora = opcoes.Valor("agora"))
        boleto.DataHoraGeracao = TCobDateTime::FromIso(*agora);
    boleto.LayoutRemessa = layout == "240" ? c240 : c400;
    boleto.Homologacao = opcoes.Marcado("teste");
    // A bare file name is written in the current directory.
    boleto.DirArqRemessa = saida.has_parent_path() ? saida.parent_path().string() : ".";
    boleto.NomeArqRemessa = saida.filename().string();
    // One title at a time: its records are written and the title freed before the next is read.
    std::optional<TCobRemessaEmGravacao> remessa;
    LerLoteDaEntrada(FormaDoLote(opcoes), boleto, [&](TCobTitulo& titulo) {
        // The writer is created only after the first title is read; an empty batch never creates
        // it and is refused below.
        if (!remessa)
            remessa.emplace(boleto, static_cast<int>(*numero));
        remessa->Acrescentar(titulo);
        boleto.ListadeBoletos().Clear();
    });
    if (!remessa)
        throw ECobException("Lista de Boletos está vazia");
    std::cout << remessa->Concluir() << '\n';
    // The titles left out are named on standard error; the file carries the others.
    for (const TCobTituloForaDaRemessa& fora : boleto.TitulosForaDaRemessa)
        std::cerr << "Fora da remessa: título " << fora.Indice + 1 << ", nosso número "
                  << fora.NossoNumero << ": " << fora.Motivo << '\n';
    return 0;
}
