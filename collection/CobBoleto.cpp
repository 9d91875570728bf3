/*
 * Holds the boleto session: the title list, the beneficiary, the bank and an optional PDF
 * renderer, and drives remittance generation and return reading. Returns come from a named file, a
 * stream or raw bytes; each path clears the title list and RejeicaoRemessa, then LerRetornoBytes
 * decodes the text, identifies layout and bank from the first line and hands all lines to the bank
 * class's CNAB 240 or CNAB 400 reader. CriarTituloDoRetorno, when AoLerTituloRetorno is set,
 * delivers the previous title to it and empties the list before adding the next.
 */
#include "collection/CobBoleto.h"

#include "collection/CobArquivo.h"
#include "collection/CobBoletoFC.h"
#include "collection/CobEncoding.h"
#include "collection/CobException.h"
#include "collection/CobRemessaEmGravacao.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

#include <istream>
#include <optional>
#include <string_view>

namespace {

TCobTipoCobranca TipoCobrancaDoNumero(int numero)
{
    // Only bank 104 maps to a collection type; any other number gives cobNenhum.
    return numero == 104 ? cobCaixaEconomica : cobNenhum;
}

// The layout a file header of the wrong width still declares: a CNAB 240 file header of Caixa
// (bank 104, batch 0000, record type 0) or a CNAB 400 return header ("02RETORNO", bank 104 at
// 77-79); nothing when the line declares neither.
struct TLayoutDeclarado
{
    const char* Nome;
    int Largura;
};

std::optional<TLayoutDeclarado> LayoutDoHeader(std::string_view linha)
{
    if (Copy(linha, 1, 8) == "10400000")
        return TLayoutDeclarado{"CNAB 240", 240};
    // Copy takes a 1-based start and a length, so this reads the bank from columns 77-79.
    if (Copy(linha, 1, 9) == "02RETORNO" && Copy(linha, 77, 3) == "104")
        return TLayoutDeclarado{"CNAB 400", 400};
    return std::nullopt;
}

} // namespace

TCobBoleto::TCobBoleto() : FBanco(*this), FCedente(*this) {}

TCobBoleto::~TCobBoleto()
{
    // Detaches the renderer so it is not left pointing at a destroyed boleto.
    SetCobBoletoFC(nullptr);
}

void TCobBoleto::SetCobBoletoFC(TCobBoletoFCClass* renderer)
{
    // The replaced renderer loses its back pointer before the new one receives it.
    if (FCobBoletoFC != nullptr)
        FCobBoletoFC->FCobBoleto = nullptr;
    FCobBoletoFC = renderer;
    if (FCobBoletoFC != nullptr)
        FCobBoletoFC->FCobBoleto = this;
}

TCobDateTime TCobBoleto::AgoraGeracao() const
{
    // A set DataHoraGeracao fixes the time used, for example in remittance file names; otherwise
    // the current time is taken.
    return DataHoraGeracao.IsSet() ? DataHoraGeracao : TCobDateTime::Agora();
}

TCobTitulo& TCobBoleto::CriarTituloNaLista()
{
    return FListadeBoletos.Add(std::make_unique<TCobTitulo>(*this));
}

TCobTitulo& TCobBoleto::CriarTituloDoRetorno()
{
    // With a callback set, the title read before is handed over and the list emptied first, so the
    // list holds only the title being filled; without one, titles accumulate.
    ConcluirTitulosDoRetorno();
    return CriarTituloNaLista();
}

void TCobBoleto::ConcluirTitulosDoRetorno()
{
    if (!AoLerTituloRetorno || FListadeBoletos.Empty())
        return;
    // Only the last title in the list is passed to the callback.
    AoLerTituloRetorno(FListadeBoletos[FListadeBoletos.Count() - 1]);
    FListadeBoletos.Clear();
}

std::string TCobBoleto::GerarRemessa(int numeroRemessa)
{
    if (FListadeBoletos.Empty())
        throw ECobException("Lista de Boletos está vazia");
    TCobRemessaEmGravacao remessa(*this, numeroRemessa);
    for (const auto& titulo : FListadeBoletos)
        remessa.Acrescentar(*titulo);
    return remessa.Concluir();
}

void TCobBoleto::LerRetorno()
{
    if (NomeArqRetorno.empty())
        throw ECobException("NomeArqRetorno deve ser informado.");
    // A name that exists as given is used as is; otherwise it is taken relative to DirArqRetorno.
    const std::string caminho = CobArquivoExiste(NomeArqRetorno)
                                    ? NomeArqRetorno
                                    : CobCaminho(DirArqRetorno, NomeArqRetorno);
    FListadeBoletos.Clear();
    RejeicaoRemessa = {};
    // The mapping stays alive for the whole read because the lines given to the readers are views
    // into its bytes.
    const TCobArquivoMapeado arquivo(caminho);
    LerRetornoBytes(arquivo.Bytes(), caminho);
}

void TCobBoleto::LerRetorno(std::istream& entrada)
{
    std::string conteudo;
    char bloco[65536];
    // The final short block makes read fail while gcount still reports its bytes, so that block is
    // kept; the following read gets nothing and ends the loop.
    while (entrada.read(bloco, sizeof bloco) || entrada.gcount() > 0)
        conteudo.append(bloco, static_cast<std::size_t>(entrada.gcount()));
    LerRetorno(std::string_view(conteudo));
}

void TCobBoleto::LerRetorno(std::string_view bytes)
{
    FListadeBoletos.Clear();
    RejeicaoRemessa = {};
    LerRetornoBytes(bytes, NomeArqRetorno);
}

void TCobBoleto::LerRetornoBytes(std::string_view bytes, const std::string& caminho)
{
    static constexpr std::string_view BomUtf8 = "\xEF\xBB\xBF";
    std::string decodificado; // the text of a file announced as UTF-8, checked
    std::string_view texto = bytes;
    bool cp1252 = false;
    if (texto.starts_with(BomUtf8)) {
        // A file announced as UTF-8 may still hold other bytes: they must not reach the titles.
        texto.remove_prefix(BomUtf8.size());
        decodificado.assign(texto);
        Utf8ValidoNoLugar(decodificado);
        texto = decodificado;
    } else {
        // Windows-1252 (plain ASCII reads the same either way): the readers decode each record
        // as they read it, so the file is not copied whole.
        cp1252 = !SoAscii(texto);
    }
    // Each line is a view into texto, which rests on decodificado or on the caller's bytes, both
    // alive until the readers return.
    const std::vector<std::string_view> linhas = CobDividirLinhas(texto);
    if (linhas.empty())
        throw ECobException("O Arquivo de Retorno:\r\n" + caminho + "\r\nestá vazio.\r\n" +
                            " Não há dados para processar");

    const std::string primeiraDecodificada =
        cp1252 ? Cp1252ToUtf8(linhas.front()) : std::string(linhas.front());
    const std::string_view primeira = primeiraDecodificada;
    // Width is counted in characters after decoding, so an accented letter stored as one
    // Windows-1252 byte or two UTF-8 bytes counts once.
    const std::size_t tamanho = Utf8Length(primeira);
    std::string bancoArquivo;
    if (tamanho == 240) {
        // "2" is a return; "3", "4" and "5" are the bank's pre-critique of a remittance
        // (processed, processed in part, refused: G015), read as a return too.
        const std::string codigo = Copy(primeira, 143, 1);
        if (codigo != "2" && codigo != "3" && codigo != "4" && codigo != "5")
            throw ECobException(caminho + "\r\n" +
                                "Não é um arquivo de Retorno de cobrança com layout CNAB240");
        bancoArquivo = Copy(primeira, 1, 3);
        LayoutRemessa = c240;
    } else if (tamanho == 400) {
        if (Copy(primeira, 1, 9) != "02RETORNO")
            throw ECobException(caminho + "\r\n" +
                                "Não é um arquivo de Retorno de cobrança com layout CNAB400");
        bancoArquivo = Copy(primeira, 77, 3);
        LayoutRemessa = c400;
    } else {
        // A header that names its layout but has the wrong width: say so, not "neither layout".
        if (const auto layout = LayoutDoHeader(primeira))
            throw ECobException("Linha 1 do arquivo de retorno: o registro tem " +
                                std::to_string(tamanho) + " caracteres; o layout " + layout->Nome +
                                " exige " + std::to_string(layout->Largura) + ".");
        throw ECobException(caminho + "\r\n" +
                            "Não é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
    }

    // A file carrying the correspondent bank number is accepted as the bank's own; a correspondent
    // number of 0 means there is none.
    const bool doBanco = bancoArquivo == IntToStrZero(FBanco.Numero(), 3) ||
                         (FBanco.NumeroCorrespondente() != 0 &&
                          bancoArquivo == IntToStrZero(FBanco.NumeroCorrespondente(), 3));
    if (!doBanco) {
        if (!LeCedenteRetorno)
            throw ECobException("Arquivo de retorno de banco diferente do Cedente");
        // With LeCedenteRetorno a file from another bank switches the bank type to the one the
        // file names, or to cobNenhum for an unknown or unparsable number.
        FBanco.SetTipoCobranca(TipoCobrancaDoNumero(ParseInt(bancoArquivo).value_or(0)));
    }

    FLinhasRetornoEmCp1252 = cp1252;
    // The destructor clears FLinhasRetornoEmCp1252 however this function leaves, an exception
    // included, so the flag is true only while the readers run.
    const struct TVoltaAoUtf8
    {
        bool& Cp1252;
        ~TVoltaAoUtf8() { Cp1252 = false; }
    } volta{FLinhasRetornoEmCp1252};
    if (LayoutRemessa == c240)
        FBanco.BancoClass().LerRetorno240(linhas);
    else
        FBanco.BancoClass().LerRetorno400(linhas);
}

void TCobBoleto::GerarPDF()
{
    if (FCobBoletoFC == nullptr)
        throw ECobException("Nenhum componente \"CobBoletoFC\" associado");
    FCedente.VerificarDadosObrigatorios();
    FCobBoletoFC->GerarPDF();
}
