#include "collection/CobRemessaEmGravacao.h"

#include "collection/CobBoleto.h"
#include "collection/CobEncoding.h"
#include "collection/CobUtil.h"

namespace {

// The name of the remittance: NomeArqRemessa in DirArqRemessa, or the bank's own.
std::string CaminhoDaRemessa(TCobBoleto& boleto)
{
    boleto.Cedente().VerificarDadosObrigatorios();
    CobForcarDiretorio(boleto.DirArqRemessa);
    return boleto.NomeArqRemessa.empty() ? boleto.Banco().BancoClass().CalcularNomeArquivoRemessa()
                                         : CobCaminho(boleto.DirArqRemessa, boleto.NomeArqRemessa);
}

constexpr std::size_t BlocoDeGravacao = 64 * 1024;

} // namespace

TCobRemessaEmGravacao::TCobRemessaEmGravacao(TCobBoleto& boleto, int numeroRemessa)
    : FBoleto(boleto), FBanco(boleto.Banco().BancoClass()), FCaminho(CaminhoDaRemessa(boleto)),
      FArquivo(FCaminho)
{
    if (FBoleto.LayoutRemessa == c240)
        FRegistros.push_back(FBanco.GerarRegistroHeader240(numeroRemessa));
    else
        FBanco.GerarRegistroHeader400(numeroRemessa, FRegistros);
    GravarNovosRegistros();
}

void TCobRemessaEmGravacao::Acrescentar(TCobTitulo& titulo)
{
    if (FBoleto.LayoutRemessa == c240)
        FRegistros.push_back(FBanco.GerarRegistroTransacao240(titulo));
    else
        FBanco.GerarRegistroTransacao400(titulo, FRegistros);
    GravarNovosRegistros();
}

std::string TCobRemessaEmGravacao::Concluir()
{
    if (FBoleto.LayoutRemessa == c240)
        FRegistros.push_back(FBanco.GerarRegistroTrailler240(FRegistros));
    else
        FBanco.GerarRegistroTrailler400(FRegistros);
    GravarNovosRegistros();
    FArquivo.Gravar(FBytes);
    FArquivo.Concluir();
    return FCaminho;
}

void TCobRemessaEmGravacao::GravarNovosRegistros()
{
    for (; FGravados < FRegistros.size(); ++FGravados) {
        std::string& registro = FRegistros[FGravados];
        if (FBoleto.RemoveAcentosArqRemessa)
            Utf8ToCp1252(RemoverAcentos(registro), FBytes);
        else
            Utf8ToCp1252(registro, FBytes);
        FBytes.append("\r\n");
        std::string().swap(registro);
    }
    if (FBytes.size() >= BlocoDeGravacao) {
        FArquivo.Gravar(FBytes);
        FBytes.clear();
    }
}
