/*
 * Reads Caixa return files in CNAB 240 and 400 into titles and keeps the code tables that turn
 * their codes into occurrence types, effects and descriptions. TCobRegistroRetorno wraps one line
 * and reads fields by 1-based character position, decoding a Windows-1252 line to UTF-8 only when
 * a position past its ASCII start is needed. LerRetorno240 and LerRetorno400 drop trailing blank
 * lines, check every record's width and the closing trailer, read the header into the beneficiary,
 * then create one title per detail (segment T completed by U, or a type 1 or 7 record) and finish
 * with ConcluirTitulosDoRetorno. Numeric fields that hold no number are read as zero or no date
 * and noted as warnings on the title, while a nosso número that is not numeric stops the reading.
 */
#include "collection/CobCaixaRetorno.h"

#include "collection/CobBanco.h"
#include "collection/CobBancoCaixa.h"
#include "collection/CobBoleto.h"
#include "collection/CobEncoding.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <vector>

// Return side of the Caixa layout class: the code tables and the CNAB 240/400 return readers.

namespace {} // namespace

// FAscii is where the leading ASCII run ends, as FimAscii reports it; both walking marks start
// there, since up to that point a character index and a byte index are the same.
TCobRegistroRetorno::TCobRegistroRetorno(std::string_view linha, std::size_t numero, bool cp1252)
    : FLinha(linha), FNumero(numero), FAscii(FimAscii(linha, 0)), FMarcaCaractere(FAscii),
      FMarcaByte(FAscii)
{
    // A CP1252 line that is all ASCII needs no decoding, so the flag stays false and the raw bytes
    // are read as they are.
    FCp1252 = cp1252 && FAscii < linha.size();
}

// Decodes at most once: afterwards FCp1252 is false and FLinha views FDecodificada, owned by this
// object, so this object must outlive every view that Campo returns.
void TCobRegistroRetorno::Decodifica() const
{
    if (!FCp1252)
        return;
    FDecodificada = Cp1252ToUtf8(FLinha);
    // FAscii stays valid, since ASCII bytes are identical in CP1252 and UTF-8; only what follows
    // the prefix changes width.
    FLinha = FDecodificada;
    FCp1252 = false;
}

// Turns a 0-based character index into a byte offset in FLinha; an index beyond the last character
// gives FLinha.size().
std::size_t TCobRegistroRetorno::Offset(std::size_t caractere) const
{
    // Within the ASCII prefix the index is the offset, and no decoding is triggered.
    if (caractere <= FAscii)
        return caractere;
    Decodifica();
    // Fields are read left to right: walk on from the last place found when it is not beyond.
    if (FMarcaCaractere > caractere) {
        // Seeking a character before the last one found restarts the walk from the prefix end:
        // reading position 100 after 150 walks again from FAscii.
        FMarcaCaractere = FAscii;
        FMarcaByte = FAscii;
    }
    while (FMarcaCaractere < caractere && FMarcaByte < FLinha.size()) {
        // Plain ASCII bytes are as many characters: no further than the character sought.
        const std::size_t ate = std::min(FLinha.size(), FMarcaByte + (caractere - FMarcaCaractere));
        // Example: marks at character 10 and byte 12, seeking character 15: at most five bytes are
        // looked at, since five ASCII bytes would reach it exactly.
        const std::size_t ascii = FimAscii(FLinha.substr(0, ate), FMarcaByte) - FMarcaByte;
        FMarcaCaractere += ascii;
        FMarcaByte += ascii;
        if (FMarcaCaractere < caractere && FMarcaByte < FLinha.size()) {
            // A non-ASCII character is stepped over whole, its byte count taken from
            // Utf8Caractere, and counts as one character.
            FMarcaByte += Utf8Caractere(FLinha, FMarcaByte).Bytes;
            ++FMarcaCaractere;
        }
    }
    return FMarcaByte;
}

// Length in characters, the unit of the layouts' positions: an undecoded CP1252 line has one byte
// per character, a UTF-8 line counts each multibyte sequence once; no decoding is triggered.
std::size_t TCobRegistroRetorno::Tamanho() const
{
    if (FCp1252)
        return FLinha.size(); // one character a byte
    std::size_t n = FAscii;
    std::size_t pos = FAscii;
    // Alternates an ASCII run, counted byte for byte, with one non-ASCII character, until the
    // bytes run out.
    while (pos < FLinha.size()) {
        const std::size_t fimAscii = FimAscii(FLinha, pos);
        n += fimAscii - pos;
        pos = fimAscii;
        if (pos < FLinha.size()) {
            ++n;
            pos += Utf8Caractere(FLinha, pos).Bytes;
        }
    }
    return n;
}

// inicio is the layout's 1-based position, n the width in characters.
std::string_view TCobRegistroRetorno::Campo(std::size_t inicio, std::size_t n) const
{
    // Position 0 or an empty width yields an empty field rather than computing inicio - 1 from
    // zero.
    if (inicio == 0 || n == 0)
        return {};
    const std::size_t de = Offset(inicio - 1);
    // A field that starts past the end of a short line is empty; one that only runs past the end
    // is cut at the line's end.
    if (de >= FLinha.size())
        return {};
    // Example: Campo(16, 2) takes characters 16 and 17, the bytes between Offset(15) and
    // Offset(17).
    const std::size_t ate = Offset(inicio - 1 + n);
    return FLinha.substr(de, ate - de);
}

std::string TCobRegistroRetorno::Aparado(std::size_t inicio, std::size_t n) const
{
    return Trim(Campo(inicio, n));
}

// Only spaces are trimmed; a sign, a decimal point or any other non-digit means no number.
std::optional<std::int64_t> TCobRegistroRetorno::Inteiro(std::size_t inicio, std::size_t n) const
{
    std::string_view campo = Campo(inicio, n);
    while (!campo.empty() && campo.front() == ' ')
        campo.remove_prefix(1);
    while (!campo.empty() && campo.back() == ' ')
        campo.remove_suffix(1);
    // Eighteen digits always fit in 64 bits; no field of the layouts is wider than fifteen.
    if (campo.empty() || campo.size() > 18)
        return std::nullopt;
    // Example: "  0123" trims to "0123" and gives 123; "12 3" has an inner space and gives no
    // value.
    std::int64_t valor = 0;
    for (char c : campo) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valor = valor * 10 + (c - '0');
    }
    return valor;
}

// A field that is no number is read as zero cents without notice; the free function Valor adds a
// warning for the same case.
TCobMoney TCobRegistroRetorno::Centavos(std::size_t inicio, std::size_t n) const
{
    return TCobMoney::FromCentavos(Inteiro(inicio, n).value_or(0));
}

namespace {

// Exactly two ASCII digits or nothing; a blank or a one-character field from a short line gives
// nothing.
std::optional<int> DoisDigitos(std::string_view campo)
{
    if (campo.size() != 2 || campo[0] < '0' || campo[0] > '9' || campo[1] < '0' || campo[1] > '9')
        return std::nullopt;
    return (campo[0] - '0') * 10 + (campo[1] - '0');
}

// The date is built only if it exists in the calendar: 31/02 or month 13 gives the unset TCobDate
// rather than a rolled-over day.
TCobDate DataSeExistir(int ano, int mes, int dia)
{
    const std::chrono::year_month_day ymd{std::chrono::year(ano),
                                          std::chrono::month(static_cast<unsigned>(mes)),
                                          std::chrono::day(static_cast<unsigned>(dia))};
    return ymd.ok() ? TCobDate(ymd) : TCobDate();
}

} // namespace

// Each part is a two-digit field at its own position, so the same reader serves ddmmyy and
// ddmmccyy fields by skipping the century.
TCobDate TCobRegistroRetorno::DataDMA(std::size_t dia, std::size_t mes, std::size_t ano) const
{
    const auto d = DoisDigitos(Campo(dia, 2));
    const auto m = DoisDigitos(Campo(mes, 2));
    const auto a = DoisDigitos(Campo(ano, 2));
    if (!d || !m || !a)
        return {};
    // Two-digit years are all taken as 20yy: "311224" is 31/12/2024, and year 99 becomes 2099.
    return DataSeExistir(2000 + *a, *m, *d);
}

TCobDate TCobRegistroRetorno::DataDDMMAAAA(std::size_t inicio) const
{
    // Only the first six characters are tested for zeros, so "00000000" is an unset date without
    // parsing the rest.
    if (Campo(inicio, 6) == "000000")
        return {};
    const auto d = DoisDigitos(Campo(inicio, 2));
    const auto m = DoisDigitos(Campo(inicio + 2, 2));
    const auto s = DoisDigitos(Campo(inicio + 4, 2));
    const auto a = DoisDigitos(Campo(inicio + 6, 2));
    if (!d || !m || !s || !a)
        return {};
    // Example: "15032024" gives day 15, month 3, century 20 and year 24, so 2024-03-15.
    return DataSeExistir(*s * 100 + *a, *m, *d);
}

// Returns the exception rather than throwing it, so callers write throw r.Erro(...), and the
// message opens with the line number.
ECobException TCobRegistroRetorno::Erro(std::string_view mensagem) const
{
    return ECobException("Linha " + std::to_string(FNumero) +
                         " do arquivo de retorno: " + std::string(mensagem));
}

namespace {

// One row of an occurrence table: the code as the file has it, the type it maps to, its
// description, and what it means to the title and to the remittance.
struct TCodigoOcorrencia
{
    int Codigo;
    TCobTipoOcorrencia Tipo;
    const char* Descricao;
    // Rows that leave these out mean no effect on the title and no answer to the remittance.
    TCobEfeitoOcorrencia Efeito = efNenhum;
    TCobRespostaRemessa Resposta = rrNenhuma;
};

// CNAB 240 return movement codes (C044). Money received: 06, 17 (liquidation after write-off or
// of a title not registered) and 46 (on-line); written off: 09 and 25 (protested and written off).
// Answers to the remittance: 02 entry confirmed; 03 entry rejected, 26 instruction rejected and 30
// change of data rejected (reasons of C047 A); 14 due-date change and 61 value change confirmed
// (the answers to movements 06 and 47 of C004).
constexpr TCodigoOcorrencia Ocorrencias240[] = {
    {1, toRetornoSolicitacaoImpressaoTituloConfirmada,
     "Solicitação de Impressão de Títulos Confirmada"},
    {2, toRetornoRegistroConfirmado, "Entrada Confirmada", efNenhum, rrEntradaConfirmada},
    {3, toRetornoRegistroRecusado, "Entrada Rejeitada", efNenhum, rrRecusa},
    {4, toRetornoTransferenciaCarteiraEntrada, "Transferência de Carteira/Entrada"},
    {5, toRetornoTransferenciaCarteiraBaixa, "Transferência de Carteira/Baixa"},
    {6, toRetornoLiquidado, "Liquidação", efLiquidacao},
    {7, toRetornoRecebimentoInstrucaoConcederDesconto,
     "Confirmação do Recebimento da Instrução de Desconto"},
    {8, toRetornoRecebimentoInstrucaoCancelarDesconto,
     "Confirmação do Recebimento do Cancelamento do Desconto"},
    {9, toRetornoBaixado, "Baixa", efBaixa},
    {12, toRetornoRecebimentoInstrucaoConcederAbatimento,
     "Confirmação Recebimento Instrução de Abatimento"},
    {13, toRetornoRecebimentoInstrucaoCancelarAbatimento,
     "Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {14, toRetornoRecebimentoInstrucaoAlterarVencimento,
     "Confirmação Recebimento Instrução Alteração de Vencimento", efNenhum, rrInstrucaoConfirmada},
    {17, toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "Liquidação Após Baixa ou Liquidação Título Não Registrado", efLiquidacao},
    {19, toRetornoRecebimentoInstrucaoProtestar, "Confirmação Recebimento Instrução de Protesto"},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto,
     "Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {23, toRetornoEncaminhadoACartorio, "Remessa a Cartório"},
    {24, toRetornoRetiradoDeCartorio, "Retirada de Cartório"},
    {25, toRetornoBaixaPorProtesto, "Protestado e Baixado (Baixa por Ter Sido Protestado)",
     efBaixa},
    {26, toRetornoInstrucaoRejeitada, "Instrução Rejeitada", efNenhum, rrRecusa},
    {27, toRetornoAlteracaoUsoCedente, "Confirmação do Pedido de Alteração de Outros Dados"},
    {28, toRetornoDebitoTarifas, "Débito de Tarifas/Custas"},
    {30, toRetornoAlteracaoOutrosDadosRejeitada, "Alteração de Dados Rejeitada", efNenhum,
     rrRecusa},
    {35, toRetornoConfirmacaoInclusaoBancoSacado, "Confirmação de Inclusão Banco de Pagador"},
    {36, toRetornoConfirmacaoAlteracaoBancoSacado, "Confirmação de Alteração Banco de Pagador"},
    {37, toRetornoConfirmacaoExclusaoBancoSacado, "Confirmação de Exclusão Banco de Pagador"},
    {38, toRetornoEmissaoBloquetoBancoSacado, "Emissão de Boletos de Banco de Pagador"},
    {39, toRetornoManutencaoSacadoRejeitada, "Manutenção de Pagador Rejeitada"},
    {40, toRetornoEntradaTituloBancoSacadoRejeitada,
     "Entrada de Título via Banco de Pagador Rejeitada"},
    {41, toRetornoManutencaoBancoSacadoRejeitada, "Manutenção de Banco de Pagador Rejeitada"},
    {44, toRetornoBaixaOuLiquidacaoEstornada, "Estorno de Baixa/Liquidação"},
    {45, toRetornoRecebimentoInstrucaoAlterarDados, "Alteração de Dados"},
    {46, toRetornoLiquidadoOnLine, "Liquidação On-line", efLiquidacao},
    {47, toRetornoEstornoLiquidacaoOnLine, "Estorno de Liquidação On-line"},
    {51, toRetornoTituloDDAReconhecidoPagador, "Título DDA Reconhecido pelo Pagador"},
    {52, toRetornoTituloDDANaoReconhecidoPagador, "Título DDA Não Reconhecido pelo Pagador"},
    {53, toRetornoTituloDDARecusadoCIP, "Título DDA Recusado pela CIP"},
    {61, toRetornoConfirmacaoAlteracaoValorNominal,
     "Confirmação de Alteração do Valor Nominal do Título", efNenhum, rrInstrucaoConfirmada},
    {62, toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo,
     "Confirmação de Alteração do Valor ou Percentual Mínimo/Máximo"},
};

// CNAB 400 return occurrence codes (NE033). Money received: 21, 22 (at the notary's office) and
// 35 (on-line); written off: 02 (on the beneficiary's request), 23 (returned) and 25 (protested).
// Answers to the remittance: 01 entry confirmed, 05 due-date change confirmed (the answer to
// movement 05 of NE017), 99 the title's request rejected with its reason at 80-82 (NE032).
constexpr TCodigoOcorrencia Ocorrencias400[] = {
    {1, toRetornoRegistroConfirmado, "Entrada Confirmada", efNenhum, rrEntradaConfirmada},
    {2, toRetornoBaixaManualConfirmada, "Baixa Manual Confirmada", efBaixa},
    {3, toRetornoAbatimentoConcedido, "Abatimento Concedido"},
    {4, toRetornoAbatimentoCancelado, "Abatimento Cancelado"},
    {5, toRetornoVencimentoAlterado, "Vencimento Alterado", efNenhum, rrInstrucaoConfirmada},
    {6, toRetornoAlteracaoUsoCedente, "Uso da Empresa Alterado"},
    {7, toRetornoPrazoProtestoAlterado, "Prazo de Protesto Alterado"},
    {8, toRetornoPrazoDevolucaoAlterado, "Prazo de Devolução Alterado"},
    {9, toRetornoDadosAlterados, "Alteração Confirmada"},
    {10, toRetornoAlteracaoReemissaoBloquetoConfirmada,
     "Alteração com Reemissão de Boleto Confirmada"},
    {11, toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada,
     "Alteração da Opção de Protesto para Devolução Confirmada"},
    {12, toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada,
     "Alteração da Opção de Devolução para Protesto Confirmada"},
    {20, toRetornoTituloEmSer, "Em Ser"},
    {21, toRetornoLiquidado, "Liquidação", efLiquidacao},
    {22, toRetornoLiquidadoEmCartorio, "Liquidação em Cartório", efLiquidacao},
    {23, toRetornoBaixadoPorDevolucao, "Baixa por Devolução", efBaixa},
    {25, toRetornoBaixaPorProtesto, "Baixa por Protesto", efBaixa},
    {26, toRetornoEncaminhadoACartorio, "Título Enviado para Cartório"},
    {27, toRetornoProtestoSustado, "Sustação de Protesto"},
    {28, toRetornoEstornoProtesto, "Estorno de Protesto"},
    {29, toRetornoProtestoOuSustacaoEstornado, "Estorno de Sustação de Protesto"},
    {30, toRetornoRecebimentoInstrucaoAlterarDados, "Alteração de Título"},
    {31, toRetornoTarifaDeManutencaoDeTitulosVencidos, "Tarifa sobre Título Vencido"},
    {32, toRetornoOutrasTarifasAlteracao, "Outras Tarifas de Alteração"},
    {33, toRetornoEstornoBaixaLiquidacao, "Estorno de Baixa/Liquidação"},
    {34, toRetornoDebitoTarifas, "Tarifas Diversas"},
    {35, toRetornoLiquidadoOnLine, "Liquidação On-line", efLiquidacao},
    {36, toRetornoEstornoLiquidacaoOnLine, "Estorno de Liquidação On-line"},
    {37, toRetornoTransferenciaCarteiraEntrada, "Transferência para a Cobrança Simples"},
    {38, toRetornoTransferenciaCarteiraBaixa, "Transferência para a Cobrança Descontada"},
    {51, toRetornoTituloDDAReconhecidoPagador, "Reconhecido pelo Pagador DDA"},
    {52, toRetornoTituloDDANaoReconhecidoPagador, "Não Reconhecido pelo Pagador DDA"},
    {53, toRetornoTituloDDARecusadoCIP, "Recusado no DDA"},
    {99, toRetornoRegistroRecusado, "Rejeição do Título", efNenhum, rrRecusa},
};

// Code-to-text row for numeric codes: settlement channels and CNAB 400 refusal reasons.
struct TDescricaoCodigo
{
    int Codigo;
    const char* Descricao;
};

// Code-to-text row for CNAB 240 reasons, whose codes may be letters, so the key stays text.
struct TDescricaoMotivo
{
    std::string_view Codigo;
    const char* Descricao;
};

// Reasons of the movement codes 02, 03, 26 and 30 of CNAB 240 (C047 A), letter codes included,
// in the manual's order and words.
constexpr TDescricaoMotivo Motivos240[] = {
    {"AA", "Cód Desconto Preenchido, Obrig Data e Valor/Perc"},
    {"AB", "Cod Desconto Obrigatório p/ Cód Mov = 7"},
    {"AC", "Forma de Cadastramento Inválida"},
    {"AD", "Data de Desconto deve estar em Ordem Crescente"},
    {"AE", "Data de Desconto é Posterior a Data de Vencimento"},
    {"AF", "Título não está com situação \"Em Aberto\""},
    {"AG", "Título já está Vencido / Vencendo"},
    {"AH", "Não existe desconto a ser cancelado"},
    {"AI", "Data solicitada p/ Prot/Dev é anterior à data atual"},
    {"AJ", "Código do Pagador Inválido"},
    {"AK", "Número da Parcela Invalida ou Fora de Sequencia"},
    {"AL", "Estorno de Envio Não Permitido"},
    {"AM", "Nosso Numero Fora de Sequencia"},
    {"A4", "Pagador DDA"},
    {"B2", "Valor Nominal do Título Conflitante"},
    {"CA", "Autorização de pagamento parcial inválida"},
    {"CB", "Identificação do tipo de pagamento inválida"},
    {"CC", "Quantidade de pagamentos possíveis inválida"},
    {"CD", "Tipo de valor máximo inválido"},
    {"CE", "Valor/percentual máximo inválido"},
    {"CF", "Tipo de valor mínimo inválido"},
    {"CG", "Valor/percentual mínimo inválido"},
    {"CH", "Segmento Y53 não informado"},
    {"CI",
     "Alteração do valor/percentual mínimo/máximo inválida para o tipo de pagamento do título"},
    {"CJ", "Valor/percentual mínimo/máximo igual ao cadastrado"},
    {"CK", "Título autorizado para pagamentos parciais não pode ser desautorizado"},
    {"CL", "Quantidade de pagamentos possíveis menor que a quantidade de pagamentos realizados"},
    {"VA", "Arq.Ret.Inexis. P/ Redisp. Nesta Dt/Nro"},
    {"VB", "Registro Duplicado"},
    {"VC", "Beneficiário deve ser padrão CNAB240"},
    {"VD", "Ident. Banco Pagador Inválida"},
    {"VE", "Num Docto Cobr Inválido"},
    {"VF", "Vlr/Perc a ser concedido inválido"},
    {"VG", "Data de Inscrição Inválida"},
    {"VH", "Data Movto Inválida"},
    {"VI", "Data Inicial Inválida"},
    {"VJ", "Data Final Inválida"},
    {"VK", "Banco de Pagador já cadastrado"},
    {"VL", "Beneficiário não cadastrado"},
    {"VM", "Número de Lote Duplicado"},
    {"VN", "Forma de Emissão de Boleto Inválida"},
    {"VO", "Forma Entrega Boleto Inválida p/ Emissão via Banco"},
    {"VP", "Forma Entrega Boleto Invalida p/ Emissão via Beneficiário"},
    {"VQ", "Opção para Endosso Inválida"},
    {"VR", "Tipo de Juros ao Mês Inválido"},
    {"VS", "Percentual de Juros ao Mês Inválido"},
    {"VT", "Percentual / Valor de Desconto Inválido"},
    {"VU", "Prazo de Desconto Inválido"},
    {"VV", "Preencher Somente Percentual ou Valor"},
    {"VW", "Prazo de Multa Invalido"},
    {"VX", "Perc. Desconto tem que estar em ordem decrescente"},
    {"VY", "Valor Desconto tem que estar em ordem decrescente"},
    {"VZ", "Dias/Data desconto tem que estar em ordem decrescente"},
    {"WA", "Vlr Contr p/ aquisição de Bens Inválid"},
    {"WB", "Vlr Contr p/ Fundo de Reserva Inválid"},
    {"WC", "Vlr Rend. Aplicações Financ Inválido"},
    {"WD", "Valor Multa/Juros Monetários Inválido"},
    {"WE", "Valor Prêmios de Seguro Inválido"},
    {"WF", "Valor Custas Judiciais Inválido"},
    {"WG", "Valor Reembolso de Despesas Inválido"},
    {"WH", "Valor Outros Inválido"},
    {"WI", "Valor de Aquisição de Bens Inválido"},
    {"WJ", "Valor Devolvido ao Consorciado Inválido"},
    {"WK", "Vlr Desp. Registro de Contrato Inválido"},
    {"WL", "Valor de Rendimentos Pagos Inválido"},
    {"WM", "Data de Descrição Inválida"},
    {"WN", "Valor do Seguro Inválido"},
    {"WO", "Data de Vencimento Inválida"},
    {"WP", "Data de Nascimento Inválida"},
    {"WQ", "CPF/CNPJ do Aluno Inválido"},
    {"WR", "Data de Avaliação Inválida"},
    {"WS", "CPF/CNPJ do Locatário Inválido"},
    {"WT", "Literal da Remessa Inválida"},
    {"WU", "Tipo de Registro Inválido"},
    {"WV", "Modelo Inválido"},
    {"WW", "Código do Banco de Pagadores Inválido"},
    {"WX", "Banco de Pagadores não Cadastrado"},
    {"WY", "Qtde dias para Protesto tem que estar entre 2 e 90"},
    {"WZ", "Não existem Pagadores para este Banco"},
    {"XA", "Preço Unitário do Produto Inválido"},
    {"XB", "Preço Total do Produto Inválido"},
    {"XC", "Valor Atual do Bem Inválido"},
    {"XD", "Quantidade de Bens Entregues Inválido"},
    {"XE", "Quantidade de Bens Distribuídos Inválido"},
    {"XF", "Quantidade de Bens não Distribuídos Inválido"},
    {"XG", "Número da Próxima Assembleia Inválido"},
    {"XH", "Horário da Próxima Assembleia Inválido"},
    {"XI", "Data da Próxima Assembleia Inválida"},
    {"XJ", "Número de Ativos Inválido"},
    {"XK", "Número de Desistentes Excluídos Inválido"},
    {"XL", "Número de Quitados Inválido"},
    {"XM", "Número de Contemplados Inválido"},
    {"XN", "Número de não Contemplados Inválido"},
    {"XO", "Data da Última Assembleia Inválida"},
    {"XP", "Quantidade de Prestações Inválida"},
    {"XQ", "Data de Vencimento da Parcela Inválida"},
    {"XR", "Valor da Amortização Inválida"},
    {"XS", "Código do Personalizado Inválido"},
    {"XT", "Valor da Contribuição Inválida"},
    {"XU", "Percentual da Contribuição Inválido"},
    {"XV", "Valor do Fundo de Reserva Inválido"},
    {"XW", "Número Parcela Inválido ou Fora de Sequência"},
    {"XX", "Percentual Fundo de Reserva Inválido"},
    {"XY", "Prz Desc/Multa Preenchido, Obrigat.Perc. ou Valor"},
    {"XZ", "Valor Taxa de Administração Inválida"},
    {"YA", "Data de Juros Inválida ou Não Informada"},
    {"YB", "Data Desconto Inválida ou Não Informada"},
    {"YC", "E-mail Inválido"},
    {"YD", "Código de Ocorrência Inválido"},
    {"YE", "Pagador já Cadastrado (Banco de Pagadores)"},
    {"YF", "Pagador não Cadastrado (Banco de Pagadores)"},
    {"YG", "Remessa Sem Registro Tipo 9"},
    {"YH", "Identificação da Solicitação Inválida"},
    {"YI", "Quantidade Boletos Solicitada Inválida"},
    {"YJ", "Trailer do Arquivo não Encontrado"},
    {"YK", "Tipo Inscrição do Responsável Inválido"},
    {"YL", "Número Inscrição do Responsável Inválido"},
    {"YM", "Ajuste de Vencimento Inválido"},
    {"YN", "Ajuste de Emissão Inválido"},
    {"YO", "Código de Modelo Inválido"},
    {"YP", "Vía de Entrega Inválido"},
    {"YQ", "Espécie Banco de Pagador Inválido"},
    {"YR", "Aceite Banco de Pagador Inválido"},
    {"YS", "Pagador já Cadastrado"},
    {"YT", "Pagador não Cadastrado"},
    {"YU", "Número do Telefone Inválido"},
    {"YV", "CNPJ do Condomínio Inválido"},
    {"YW", "Indicador de Registro de Título Inválido"},
    {"YX", "Valor da Nota Inválido"},
    {"YY", "Qtde de dias para Devolução tem que estar entre 1 e 999"},
    {"YZ", "Quantidade de Produtos Inválida"},
    {"ZA", "Perc. Taxa de Administração Inválido"},
    {"ZB", "Valor do Seguro Inválido"},
    {"ZC", "Percentual do Seguro Inválido"},
    {"ZD", "Valor da Diferença da Parcela Inválido"},
    {"ZE", "Perc. Da Diferença da Parcela Inválido"},
    {"ZF", "Valor Reajuste do Saldo de Caixa Inválido"},
    {"ZG", "Perc. Reajuste do Saldo de Caixa Inválido"},
    {"ZH", "Valor Total a Pagar Inválido"},
    {"ZI", "Percentual ao Total a Pagar Inválido"},
    {"ZJ", "Valor de Outros Acréscimos Inválido"},
    {"ZK", "Perc. De Outros Acréscimos Inválido"},
    {"ZL", "Valor de Outras Deduções Inválido"},
    {"ZM", "Perc. De Outras Deduções Inválido"},
    {"ZN", "Valor da Contribuição Inválida"},
    {"ZO", "Percentual da Contribuição Inválida"},
    {"ZP", "Valor de Juros/Multa Inválido"},
    {"ZQ", "Percentual de Juros/Multa Inválido"},
    {"ZR", "Valor Cobrado Inválido"},
    {"ZS", "Percentual Cobrado Inválido"},
    {"ZT", "Valor Disponibilizado em Caixa Inválido"},
    {"ZU", "Valor Depósito Bancário Inválido"},
    {"ZV", "Valor Aplicações Financeiras Inválido"},
    {"ZW", "Data/Valor Preenchidos, Obrigatório Código Desconto"},
    {"ZX", "Valor Cheques em Cobrança Inválido"},
    {"ZY", "Desconto c/ valor Fixo, Obrigatório Valor do Título"},
    {"ZZ", "Código Movimento Inválido p/ Segmento Y8"},
    {"01", "Código do Banco Inválido"},
    {"02", "Código do Registro Inválido"},
    {"03", "Código do Segmento Inválido"},
    {"04", "Código do Movimento não Permitido p/ Carteira"},
    {"05", "Código do Movimento Inválido"},
    {"06", "Tipo Número Inscrição Beneficiário Inválido"},
    {"07", "Agencia/Conta/DV Inválidos"},
    {"08", "Nosso Número Inválido"},
    {"09", "Nosso Número Duplicado"},
    {"10", "Carteira Inválida"},
    {"11", "Data de Geração Inválida"},
    {"12", "Tipo de Documento Inválido"},
    {"13", "Identif. Da Emissão do Boleto Inválida"},
    {"14", "Identif. Da Distribuição do Boleto Inválida"},
    {"15", "Características Cobrança Incompatíveis"},
    {"16", "Data de Vencimento Inválida"},
    {"17", "Data de Vencimento Anterior à Data de Emissão"},
    {"18", "Vencimento fora do prazo de operação"},
    {"19", "Título a Cargo de Bco Correspondentes c/ Vencto Inferior a XX Dias"},
    {"20", "Valor do Título Inválido"},
    {"21", "Espécie do Título Inválida"},
    {"22", "Espécie do Título Não Permitida para a Carteira"},
    {"23", "Aceite Inválido"},
    {"24", "Data da Emissão Inválida"},
    {"25", "Data da Emissão Posterior a Data de Entrada"},
    {"26", "Código de Juros de Mora Inválido"},
    {"27", "Valor/Taxa de Juros de Mora Inválido"},
    {"28", "Código do Desconto Inválido"},
    {"29", "Valor do Desconto Maior ou Igual ao Valor do Título"},
    {"30", "Desconto a Conceder Não Confere"},
    {"31", "Concessão de Desconto - Já Existe Desconto Anterior"},
    {"32", "Valor do IOF Inválido"},
    {"33", "Valor do Abatimento Inválido"},
    {"34", "Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {"35", "Valor Abatimento a Conceder Não Confere"},
    {"36", "Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {"37", "Código para Protesto Inválido"},
    {"38", "Prazo para Protesto Inválido"},
    {"39", "Pedido de Protesto Não Permitido para o Título"},
    {"40", "Título com Ordem de Protesto Emitida"},
    {"41", "Pedido Cancelamento/Sustação p/ Títulos sem Instrução Protesto"},
    {"42", "Código para Baixa/Devolução Inválido"},
    {"43", "Prazo para Baixa/Devolução Inválido"},
    {"44", "Código da Moeda Inválido"},
    {"45", "Nome do Pagador Não Informado"},
    {"46", "Tipo/Número de Inscrição do Pagador Inválidos"},
    {"47", "Endereço do Pagador Não Informado"},
    {"48", "CEP Inválido"},
    {"49", "CEP Sem Praça de Cobrança (Não Localizado)"},
    {"50", "CEP Referente a um Banco Correspondente"},
    {"51", "CEP incompatível com a Unidade da Federação"},
    {"52", "Unidade da Federação Inválida"},
    {"53", "Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {"54", "Sacador/Avalista Não Informado"},
    {"55", "Nosso número no Banco Correspondente Não Informado"},
    {"56", "Código do Banco Correspondente Não Informado"},
    {"57", "Código da Multa Inválido"},
    {"58", "Data da Multa Inválida"},
    {"59", "Valor/Percentual da Multa Inválido"},
    {"60", "Movimento para Título Não Cadastrado"},
    {"61", "Alteração da Agência Cobradora/DV Inválida"},
    {"62", "Tipo de Impressão Inválido"},
    {"63", "Entrada para Título já Cadastrado"},
    {"64", "Entrada Inválida para Cobrança Caucionada"},
    {"65", "CEP do Pagador não encontrado"},
    {"66", "Agencia Cobradora não encontrada"},
    {"67", "Agencia Beneficiário não encontrada"},
    {"68", "Movimentação inválida para título"},
    {"69", "Alteração de dados inválida"},
    {"70", "Apelido do cliente não cadastrado"},
    {"71", "Erro na composição do arquivo"},
    {"72", "Lote de serviço inválido"},
    {"73", "Código do Beneficiário inválido"},
    {"74", "Beneficiário não pertencente a Cobrança Eletrônica"},
    {"75", "Nome da Empresa inválido"},
    {"76", "Nome do Banco inválido"},
    {"77", "Código da Remessa inválido"},
    {"78", "Data/Hora Geração do arquivo inválida"},
    {"79", "Número Sequencial do arquivo inválido"},
    {"80", "Versão do Lay out do arquivo inválido"},
    {"81", "Literal REMESSA-TESTE - Válido só p/ fase testes"},
    {"82", "Literal REMESSA-TESTE - Obrigatório p/ fase testes"},
    {"83", "Tp Número Inscrição Empresa inválido"},
    {"84", "Tipo de Operação inválido"},
    {"85", "Tipo de serviço inválido"},
    {"86", "Forma de lançamento inválido"},
    {"87", "Número da remessa inválido"},
    {"88", "Número da remessa menor/igual remessa anterior"},
    {"89", "Lote de serviço divergente"},
    {"90", "Número sequencial do registro inválido"},
    {"91", "Erro seq de segmento do registro detalhe"},
    {"92", "Cod movto divergente entre grupo de segm"},
    {"93", "Qtde registros no lote inválido"},
    {"94", "Qtde registros no lote divergente"},
    {"95", "Qtde lotes no arquivo inválido"},
    {"96", "Qtde lotes no arquivo divergente"},
    {"97", "Qtde registros no arquivo inválido"},
    {"98", "Qtde registros no arquivo divergente"},
    {"99", "Código de DDD inválido"},
};

// Channels of a liquidation (codes 06 and 17) and reasons of a write-off (code 09), CNAB 240.
constexpr TDescricaoCodigo Liquidacoes240[] = {
    {2, "Casa Lotérica"},
    {3, "Agências CAIXA"},
    {4, "Compensação Eletrônica"},
    {5, "Compensação Convencional"},
    {6, "Internet Banking"},
    {7, "Correspondente Bancário"},
    {8, "Em Cartório"},
    {9, "Comandada Banco"},
    {10, "Comandada Cliente via Arquivo"},
    {11, "Comandada Cliente On-line"},
    {12, "Decurso Prazo - Cliente"},
    {13, "Decurso Prazo - Banco"},
    {14, "Protestado"},
    {15, "Título Excluído"},
};

// Channels of a liquidation and of a write-off, CNAB 400 (NE035): three digits at 189-191.
constexpr TDescricaoCodigo Canais400[] = {
    {2, "Unidade Lotérica"},
    {3, "Agências CAIXA"},
    {4, "Compensação Eletrônica"},
    {6, "Internet Banking"},
    {7, "Correspondente CAIXA Aqui"},
    {8, "Em Cartório"},
    {9, "Comandada Banco"},
    {10, "Comandada Cliente via Arquivo"},
    {11, "Comandada Cliente On-line"},
};

// Reasons of a refused title (code 99), CNAB 400.
constexpr TDescricaoCodigo Motivos400[] = {
    {1, "Movimento sem Beneficiário Correspondente"},
    {2, "Movimento sem Título Correspondente"},
    {8, "Movimento para Título já com Movimentação no Dia"},
    {9, "Nosso Número não Pertence ao Beneficiário"},
    {10, "Inclusão de Título já Existente na Base"},
    {12, "Movimento Duplicado"},
    {13, "Entrada Inválida para Cobrança Caucionada"},
    {20, "CEP do Pagador não Encontrado"},
    {21, "Agência Cobradora não Encontrada"},
    {22, "Agência do Beneficiário não Encontrada"},
    {45, "Data de Vencimento com Prazo Superior ao Limite"},
    {49, "Movimento Inválido para Título Baixado/Liquidado"},
    {50, "Movimento Inválido para Título Enviado a Cartório"},
    {54, "Faixa de CEP da Agência Cobradora não Abrange CEP do Pagador"},
    {55, "Título já com Opção de Devolução"},
    {56, "Processo de Protesto em Andamento"},
    {57, "Título já com Opção de Protesto"},
    {58, "Processo de Devolução em Andamento"},
    {59, "Novo Prazo para Protesto/Devolução Inválido"},
    {76, "Alteração do Prazo de Protesto Inválida"},
    {77, "Alteração do Prazo de Devolução Inválida"},
    {81, "CEP do Pagador Inválido"},
    {82, "CNPJ/CPF do Pagador Inválido"},
    {83, "Número do Documento Inválido"},
    {84, "Protesto Inválido para Título sem Número do Documento"},
};

// Any layout other than c240 reads the CNAB 400 table.
std::span<const TCodigoOcorrencia> TabelaOcorrencias(TCobLayoutRemessa layout)
{
    if (layout == c240)
        return Ocorrencias240;
    return Ocorrencias400;
}

// Linear search; an unknown code gives an empty description, not an error.
const char* Descricao(std::span<const TDescricaoCodigo> tabela, int codigo)
{
    for (const TDescricaoCodigo& item : tabela)
        if (item.Codigo == codigo)
            return item.Descricao;
    return "";
}

// The key must match exactly, two characters as the file writes them: "08" is found, "8" is not.
const char* DescricaoMotivo240(std::string_view codigo)
{
    for (const TDescricaoMotivo& item : Motivos240)
        if (item.Codigo == codigo)
            return item.Descricao;
    return "";
}

// The line of the layout's table for a code, or null for a code the manual does not give.
const TCodigoOcorrencia* LinhaDaTabela(TCobLayoutRemessa layout, std::string_view codigo)
{
    // Both tests are needed: the field must read as a number and be exactly two characters wide.
    const auto numero = ParseInt(codigo);
    if (!numero || codigo.size() != 2)
        return nullptr;
    // The first row with that number wins; a code the table lacks, such as 10 in CNAB 240, gives
    // null.
    for (const TCodigoOcorrencia& item : TabelaOcorrencias(layout))
        if (item.Codigo == *numero)
            return &item;
    return nullptr;
}

// The event's code as the file has it, its occurrence, description and effect: a code the
// tables do not know is kept with its number, so that it is never lost from sight.
TCobTipoOcorrencia LerOcorrencia(TCobLayoutRemessa layout, std::string_view campo,
                                 TCobTitulo& titulo)
{
    TCobTituloRetorno& retorno = titulo.Retorno.Editar();
    // The trimmed code is kept even when the table knows it, so the title always shows what the
    // file held.
    retorno.CodigoOcorrencia = Trim(campo);
    const TCodigoOcorrencia* linha = LinhaDaTabela(layout, campo);
    retorno.DescricaoOcorrencia =
        linha ? std::string(linha->Descricao) : "Ocorrência " + retorno.CodigoOcorrencia;
    retorno.Efeito = linha ? linha->Efeito : efNenhum;
    retorno.Resposta = linha ? linha->Resposta : rrNenhuma;
    // The type is stored on the title and returned; the segment readers branch on it.
    titulo.OcorrenciaOriginal.Tipo = linha ? linha->Tipo : toTipoOcorrenciaNenhum;
    return titulo.OcorrenciaOriginal.Tipo;
}

// Codes 06, 09 and 17: the records whose positions 214-217 hold a channel or write-off reason and
// a form of payment instead of refusal reasons.
bool EhLiquidacaoOuBaixa240(TCobTipoOcorrencia tipo)
{
    return tipo == toRetornoLiquidado || tipo == toRetornoBaixado ||
           tipo == toRetornoLiquidadoAposBaixaOuNaoRegistro;
}

// Liquidations and write-offs carry their channel at 189-191 (NE035).
bool TemCanal400(TCobTipoOcorrencia tipo)
{
    // The answer comes from the first row with the type: toRetornoLiquidado (21) has a channel,
    // toRetornoRegistroConfirmado (01) has none, and a type absent from the CNAB 400 table has
    // none.
    for (const TCodigoOcorrencia& item : Ocorrencias400)
        if (item.Tipo == tipo)
            return item.Efeito != efNenhum;
    return false;
}

// The movement codes whose reasons are those of C047 A.
bool AceitaMotivoRejeicao240(TCobTipoOcorrencia tipo)
{
    // Codes 02, 03, 26 and 30; 02 is a confirmation that may still list reasons.
    return tipo == toRetornoRegistroConfirmado || tipo == toRetornoRegistroRecusado ||
           tipo == toRetornoInstrucaoRejeitada || tipo == toRetornoAlteracaoOutrosDadosRejeitada;
}

// Refusals among them: the title, or the instruction on it, was not accepted.
bool EhRecusa240(TCobTipoOcorrencia tipo)
{
    return tipo == toRetornoRegistroRecusado || tipo == toRetornoInstrucaoRejeitada ||
           tipo == toRetornoAlteracaoOutrosDadosRejeitada;
}

// Lines that count: blank lines and end-of-file marks after the last record are dropped.
std::size_t LinhasComRegistro(std::span<const std::string_view> linhas)
{
    // Counts back from the end only; blank lines in the middle stay and then fail the width check.
    std::size_t total = linhas.size();
    // An empty line is blank too, having no character outside the set.
    while (total > 0 && linhas[total - 1].find_first_not_of(" \t\x1A") == std::string_view::npos)
        --total;
    return total;
}

// Every record must have the layout's width and the last one must be the file trailer: a file
// cut short (or a record cut or joined) would otherwise settle wrong amounts or lose titles
// without a word.
void ConfereRegistros(std::span<const std::string_view> linhas, std::size_t total,
                      std::size_t largura, std::size_t posicaoTipo, const char* layout, bool cp1252)
{
    // Width is measured in characters, so an accented name in a CP1252 line still counts once.
    for (std::size_t i = 0; i < total; ++i) {
        const TCobRegistroRetorno registro(linhas[i], i + 1, cp1252);
        const std::size_t tamanho = registro.Tamanho();
        if (tamanho != largura)
            throw registro.Erro("o registro tem " + std::to_string(tamanho) +
                                " caracteres; o layout " + layout + " exige " +
                                std::to_string(largura) + ".");
    }
    // Callers guarantee total is at least one; fewer than two records fail here even when the one
    // line is a trailer, so a file that passes has a header and a second record.
    const TCobRegistroRetorno ultimo(linhas[total - 1], total, cp1252);
    if (total < 2 || ultimo.Campo(posicaoTipo, 1) != "9")
        throw ultimo.Erro("o último registro não é o trailer do arquivo (tipo 9); o arquivo "
                          "está incompleto.");
}

// The bank's pre-critique of a remittance: a header with code "3" (processed), "4" (processed in
// part) or "5" (refused) at 143 (G015), or detail records that are only "W" segments (the reasons
// as text at 16-57), no title among them.
bool EhPreCritica240(const TCobRegistroRetorno& header, std::span<const std::string_view> linhas,
                     std::size_t total, bool cp1252)
{
    // A status code in the header decides on its own; otherwise the detail records are examined.
    const std::string_view codigo = header.Campo(143, 1);
    if (codigo == "3" || codigo == "4" || codigo == "5")
        return true;
    bool algumW = false;
    // The header and the last line are excluded, and only records of type "3" at position 8 are
    // looked at, so batch headers and trailers do not count.
    for (std::size_t i = 1; i + 1 < total; ++i) {
        const TCobRegistroRetorno registro(linhas[i], i + 1, cp1252);
        if (registro.Campo(8, 1) != "3")
            continue;
        // A single detail segment other than W means a normal return.
        if (registro.Campo(14, 1) != "W")
            return false;
        algumW = true;
    }
    // True only when at least one W segment was found: a file without detail records is not a
    // pre-critique.
    return algumW;
}

// A reason code of C047 A: two digits or capital letters ("08", "A4"); "00" and blanks are none.
bool EhMotivo240(std::string_view codigo)
{
    // Lowercase letters, blanks and "00" are rejected; "08" and "A4" pass.
    return codigo.size() == 2 && codigo != "00" &&
           std::all_of(codigo.begin(), codigo.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// A title the pre-critique refused, as the clerk reads it: "Entrada Rejeitada do nosso número N
// (seu número S): 08 Nosso Número Inválido; A4 Pagador DDA".
std::string TituloRecusado(const TCobRegistroRetorno& t, const TCobTitulo& titulo)
{
    // Built after LerSegmentoT, from the description and the reasons it stored on the title.
    std::string texto = titulo.Retorno->DescricaoOcorrencia + " do nosso número " +
                        titulo.NossoNumero() + " (seu número " + titulo.SeuNumero + ")";
    const char* separador = ": ";
    const TCobTituloRetorno& retorno = *titulo.Retorno;
    std::size_t motivo = 0;
    // Walks the same five pairs at 214-223 with the same filter as LerSegmentoT, so the n-th code
    // found pairs with the n-th stored description; every refusal that calls this is a code for
    // which LerSegmentoT stores reasons.
    for (std::size_t posicao = 214; posicao < 224; posicao += 2) {
        const std::string_view codigo = t.Campo(posicao, 2);
        if (!EhMotivo240(codigo))
            continue;
        texto += separador + std::string(codigo);
        // The size test keeps the index in range should the lists differ; a reason without a
        // description shows only its code.
        if (motivo < retorno.DescricaoMotivoRejeicaoComando.size() &&
            !retorno.DescricaoMotivoRejeicaoComando[motivo].empty())
            texto += " " + retorno.DescricaoMotivoRejeicaoComando[motivo];
        ++motivo;
        // The first reason follows ": ", each later one "; ".
        separador = "; ";
    }
    return texto;
}

// The reason `motivo` as the title keeps it, with the description of its `codigo`.
void AdicionaMotivo(TCobTitulo& titulo, const TCobBancoClass& banco, TCobTipoOcorrencia tipo,
                    std::string motivo, std::string_view codigo)
{
    // The two lists grow together, so a reason and its description share an index.
    TCobTituloRetorno& retorno = titulo.Retorno.Editar();
    retorno.MotivoRejeicaoComando.push_back(std::move(motivo));
    // The description is looked up from the code as the file wrote it, not from the kept form.
    retorno.DescricaoMotivoRejeicaoComando.push_back(
        banco.CodMotivoRejeicaoToDescricao(tipo, codigo));
}

// A CNAB 240 reason as the title keeps it: a number without its leading zeros, a letter code
// as it stands.
void AdicionaMotivo240(TCobTitulo& titulo, const TCobBancoClass& banco, TCobTipoOcorrencia tipo,
                       std::string_view codigo)
{
    const auto numero = ParseInt(codigo);
    // Example: "08" is kept as "8" and described from "08"; a code that does not read as a number
    // is kept trimmed, as it stands.
    AdicionaMotivo(titulo, banco, tipo, numero ? std::to_string(*numero) : Trim(codigo), codigo);
}

// Restores the Caixa nosso-número width however the reading ends.
class TLarguraNossoNumero
{
public:
    explicit TLarguraNossoNumero(TCobBancoClass& banco) : FBanco(banco)
    {
        // The width is set on entry and holds for the whole reading of a CNAB 400 file.
        FBanco.TamanhoMaximoNossoNum = 15;
    }
    // Runs on every exit from LerRetorno400, the exceptions of the width, trailer and nosso-número
    // checks included.
    ~TLarguraNossoNumero() { FBanco.TamanhoMaximoNossoNum = 15; }
    TLarguraNossoNumero(const TLarguraNossoNumero&) = delete;
    TLarguraNossoNumero& operator=(const TLarguraNossoNumero&) = delete;

private:
    TCobBancoClass& FBanco;
};

// A 1-based start and width as an inclusive range: (42, 15) gives "42-56".
std::string Posicoes(std::size_t inicio, std::size_t n)
{
    return std::to_string(inicio) + "-" + std::to_string(inicio + n - 1);
}

// An empty field, such as one past the end of a short line, counts as blank.
bool EmBranco(std::string_view campo)
{
    return campo.find_first_not_of(' ') == std::string_view::npos;
}

// A numeric field that holds something other than a number keeps the layout's reading (0, or no
// date) but is named on the title, so that nothing is settled on a value the file did not hold.
// A field left blank is a field not informed, as one of zeros.
void Aviso(const TCobRegistroRetorno& r, TCobTitulo& titulo, std::size_t inicio, std::size_t n,
           std::string_view leitura)
{
    // Blank fields are not informed and produce no warning.
    if (EmBranco(r.Campo(inicio, n)))
        return;
    // Warnings collect on the title in reading order, each naming the line, the positions and the
    // text found there.
    titulo.Retorno.Editar().Avisos.push_back("Linha " + std::to_string(r.Numero()) + ", posições " +
                                             Posicoes(inicio, n) + ": \"" + r.Texto(inicio, n) +
                                             "\" " + std::string(leitura) + ".");
}

// Example: "000000000012345" gives 123,45 with no warning; "00000001234A567" gives 0,00 and a
// warning; all blanks give 0,00 silently.
TCobMoney Valor(const TCobRegistroRetorno& r, TCobTitulo& titulo, std::size_t inicio, std::size_t n)
{
    const auto centavos = r.Inteiro(inicio, n);
    if (!centavos)
        Aviso(r, titulo, inicio, n, "não é um valor; lido como 0,00");
    return TCobMoney::FromCentavos(centavos.value_or(0));
}

// dd/mm/yy from the fields at `dia`, `mes` and `ano`, which close the field (ddmmyy or ddmmccyy).
TCobDate DataDMA(const TCobRegistroRetorno& r, TCobTitulo& titulo, std::size_t dia, std::size_t mes,
                 std::size_t ano)
{
    const TCobDate data = r.DataDMA(dia, mes, ano);
    // Only the three two-digit parts are compared with "00"; the century digits of a ddmmccyy
    // field take no part in this test.
    const bool zeros =
        r.Campo(dia, 2) == "00" && r.Campo(mes, 2) == "00" && r.Campo(ano, 2) == "00";
    if (!data.IsSet() && !zeros)
        Aviso(r, titulo, dia, ano + 2 - dia, "não é uma data; lida como não informada");
    return data;
}

TCobDate DataDDMMAAAA(const TCobRegistroRetorno& r, TCobTitulo& titulo, std::size_t inicio)
{
    const TCobDate data = r.DataDDMMAAAA(inicio);
    // As in the member reader, a field whose first six characters are zeros is not informed and
    // gives no warning.
    if (!data.IsSet() && r.Campo(inicio, 6) != "000000")
        Aviso(r, titulo, inicio, 8, "não é uma data; lida como não informada");
    return data;
}

// The nosso número finds the boleto to settle: a digit read wrongly could settle another one,
// so a field with anything but digits (all blanks: not informed) stops the reading.
void LerNossoNumero(const TCobRegistroRetorno& r, TCobTitulo& titulo, std::size_t inicio)
{
    const std::string_view campo = r.Campo(inicio, 15);
    // Example: "000000000012345" is accepted, "00000000001234X" throws, and fifteen blanks pass as
    // not informed.
    if (campo.find_first_not_of("0123456789") != std::string_view::npos && !EmBranco(campo))
        throw r.Erro("o nosso número \"" + std::string(campo) + "\" (posições " +
                     Posicoes(inicio, 15) + ") não é um número.");
    // The field goes to the title as read, leading zeros and blanks included.
    titulo.SetNossoNumero(campo);
}

// The beneficiary's CPF/CNPJ taken from the file, refused with the line and the positions.
void DocumentoDoCedente(TCobCedente& cedente, const std::string& documento,
                        const TCobRegistroRetorno& r, std::size_t inicio, std::size_t n)
{
    // Only an ECobException from SetCNPJCPF is rewrapped; the new message adds the line number and
    // the positions to its text.
    try {
        cedente.SetCNPJCPF(documento);
    } catch (const ECobException& e) {
        throw r.Erro("CPF/CNPJ do beneficiário nas posições " + Posicoes(inicio, n) + ": " +
                     e.what());
    }
}

std::string FormaPagamento(std::string_view codigo)
{
    // Any code other than "01" and "02" leaves the form of payment empty.
    return codigo == "01" ? "Dinheiro" : codigo == "02" ? "Cheque" : "";
}

// CNAB 400 reads the form of payment at 192, one digit, as the record's field table gives it:
// NE036 places it at "191 a 192" with the codes "01"/"02", which would overlap the channel's last
// digit (189-191, NE035). The field table is the reading that fits the record.
std::string FormaPagamento400(std::string_view codigo)
{
    return codigo == "1" ? "Dinheiro" : codigo == "2" ? "Cheque" : "";
}

// The settlement bank: -1 when not a number, 0 for the Caixa itself.
int BancoLiquidacao(const TCobRegistroRetorno& r, std::size_t inicio)
{
    // An absent or non-numeric field becomes -1 before the test, so it cannot be taken for 0.
    const int banco = static_cast<int>(r.Inteiro(inicio, 3).value_or(-1));
    // Example: "000" gives 104, "237" gives 237, three blanks give -1.
    return banco == 0 ? 104 : banco;
}

// Reads a segment T into a title just created; a segment U after it completes the same title.
void LerSegmentoT(const TCobCaixaEconomica& caixa, const TCobRegistroRetorno& t, TCobTitulo& titulo)
{
    TCobTituloRetorno& retorno = titulo.Retorno.Editar();
    // The occurrence is read first: its type decides what positions 214-217 mean at the end.
    const TCobTipoOcorrencia tipo = LerOcorrencia(c240, t.Campo(16, 2), titulo);
    titulo.SetCarteira(t.Campo(40, 2));
    LerNossoNumero(t, titulo, 42);
    titulo.NumeroDocumento.assign(t.Campo(59, 11));
    // The due date is ddmmccyy at 74-81; DataDMA reads the day at 74, the month at 76 and the year
    // at 80, skipping the century.
    titulo.SetVencimento(DataDMA(t, titulo, 74, 76, 80));
    titulo.SetValorDocumento(Valor(t, titulo, 82, 15));
    // Collecting bank at 97-99 and agency at 100-104.
    retorno.Liquidacao.Banco = BancoLiquidacao(t, 97);
    retorno.Liquidacao.Agencia.assign(t.Campo(100, 5));
    // This segment has no origin field, so any earlier value is cleared.
    retorno.Liquidacao.Origem.clear();
    titulo.SeuNumero = t.Aparado(106, 25);
    const std::string_view tipoPagador = t.Campo(133, 1);
    // Payer type "1" is a person, "2" a company; anything else, blank included, becomes pOutras.
    titulo.Sacado.TipoPessoa = tipoPagador == "1"   ? pFisica
                               : tipoPagador == "2" ? pJuridica
                                                    : pOutras;
    titulo.Sacado.CNPJCPF.assign(t.Campo(134, 15));
    titulo.Sacado.NomeSacado.assign(t.Campo(149, 40));
    // Collection fee at 199-213, with two implied decimals like every amount here.
    retorno.ValorDespesaCobranca = Valor(t, titulo, 199, 15);

    if (EhLiquidacaoOuBaixa240(tipo)) {
        // For a liquidation or write-off, 214-215 is the channel or reason described from
        // Liquidacoes240 and 216-217 the form of payment.
        retorno.CodigoLiquidacao.assign(t.Campo(214, 2));
        retorno.CodigoLiquidacaoDescricao =
            caixa.CodMotivoRejeicaoToDescricao(tipo, retorno.CodigoLiquidacao);
        retorno.Liquidacao.FormaPagto = FormaPagamento(t.Campo(216, 2));
    } else if (AceitaMotivoRejeicao240(tipo)) {
        // Up to five reasons, two characters each, at 214-223 (C047).
        for (std::size_t posicao = 214; posicao < 224; posicao += 2)
            if (EhMotivo240(t.Campo(posicao, 2)))
                AdicionaMotivo240(titulo, caixa, tipo, t.Campo(posicao, 2));
    }
}

// Segment U completes the title opened by the preceding T: the amounts, each 15 digits with two
// implied decimals, and the occurrence and credit dates as ddmmccyy.
void LerSegmentoU(const TCobRegistroRetorno& u, TCobTitulo& titulo)
{
    TCobTituloRetorno& retorno = titulo.Retorno.Editar();
    titulo.ValorMoraJuros = Valor(u, titulo, 18, 15);
    titulo.ValorDesconto = Valor(u, titulo, 33, 15);
    titulo.ValorAbatimento = Valor(u, titulo, 48, 15);
    titulo.ValorIOF = Valor(u, titulo, 63, 15);
    // The paid amount at 78 and the net amount at 93 are kept apart; CNAB 400 has only one of
    // them.
    retorno.ValorPago = Valor(u, titulo, 78, 15);
    retorno.ValorRecebido = Valor(u, titulo, 93, 15);
    retorno.ValorOutrasDespesas = Valor(u, titulo, 108, 15);
    retorno.ValorOutrosCreditos = Valor(u, titulo, 123, 15);
    retorno.DataOcorrencia = DataDDMMAAAA(u, titulo, 138);
    retorno.DataCredito = DataDDMMAAAA(u, titulo, 146);
}

// Reads a whole CNAB 400 detail into one new title; no second record completes it.
void LerDetalhe400(const TCobCaixaEconomica& caixa, const TCobRegistroRetorno& d,
                   TCobTitulo& titulo)
{
    TCobTituloRetorno& retorno = titulo.Retorno.Editar();
    // SeuNumero is kept as read, padding included; the CNAB 240 reader trims it.
    titulo.SeuNumero.assign(d.Campo(32, 25));
    titulo.SetCarteira(d.Campo(57, 2));
    LerNossoNumero(d, titulo, 59);
    // The occurrence at 109-110 decides below whether the refusal reason or the channel is read.
    const TCobTipoOcorrencia tipo = LerOcorrencia(c400, d.Campo(109, 2), titulo);
    if (tipo == toRetornoRegistroRecusado) {
        // The reason is a 3-digit field at 80-82 (9(003), NE032) holding the table's 2-digit codes:
        // "010" is reason 10, kept as the table writes it.
        const int motivo = static_cast<int>(d.Inteiro(80, 3).value_or(0));
        // Zero, or a field that is no number, adds no reason.
        if (motivo != 0) {
            // The code goes both into the title and into the description lookup as two digits: 10
            // stays "10", 9 becomes "09".
            const std::string codigo = IntToStrZero(motivo, 2);
            AdicionaMotivo(titulo, caixa, tipo, codigo, codigo);
        }
    }
    // Occurrence date at 111-116, ddmmyy.
    retorno.DataOcorrencia = DataDMA(d, titulo, 111, 113, 115);
    titulo.NumeroDocumento.assign(d.Campo(117, 10));
    // Due date at 147-152 and face value at 153-165.
    titulo.SetVencimento(DataDMA(d, titulo, 147, 149, 151));
    titulo.SetValorDocumento(Valor(d, titulo, 153, 13));
    // Where and how it was paid, as the CNAB 240 reader fills it: the collecting bank and agency,
    // the channel of the liquidation or write-off (three digits, NE035) and the form of payment.
    retorno.Liquidacao.Banco = BancoLiquidacao(d, 166);
    // Collecting bank at 166-168, agency at 169-173.
    retorno.Liquidacao.Agencia.assign(d.Campo(169, 5));
    // Only liquidations and write-offs, as TemCanal400 finds them, carry the channel; other
    // occurrences leave these fields untouched.
    if (TemCanal400(tipo)) {
        retorno.CodigoLiquidacao.assign(d.Campo(189, 3));
        retorno.CodigoLiquidacaoDescricao =
            caixa.CodMotivoRejeicaoToDescricao(tipo, retorno.CodigoLiquidacao);
        // The form of payment is one digit at 192, read as FormaPagamento400 explains.
        retorno.Liquidacao.FormaPagto = FormaPagamento400(d.Campo(192, 1));
    }
    retorno.ValorDespesaCobranca = Valor(d, titulo, 176, 13);
    titulo.ValorIOF = Valor(d, titulo, 215, 13);
    titulo.ValorAbatimento = Valor(d, titulo, 228, 13);
    titulo.ValorDesconto = Valor(d, titulo, 241, 13);
    // The amount paid: CNAB 240 gives it twice (paid, and credited), CNAB 400 once.
    retorno.ValorRecebido = Valor(d, titulo, 254, 13);
    // Both amounts take the single value, so code reading either field gets the amount paid under
    // both layouts.
    retorno.ValorPago = retorno.ValorRecebido;
    titulo.ValorMoraJuros = Valor(d, titulo, 267, 13);
    retorno.ValorOutrosCreditos = Valor(d, titulo, 280, 13);
    // Credit date at 294-299.
    retorno.DataCredito = DataDMA(d, titulo, 294, 296, 298);
}
} // namespace

std::string TCobCaixaEconomica::TipoOcorrenciaToDescricao(TCobTipoOcorrencia tipo) const
{
    const TCobLayoutRemessa layout = Boleto().LayoutRemessa;
    // Searches the current layout's table first, then the other: toRetornoBaixado exists only in
    // CNAB 240 and still gets "Baixa" under CNAB 400.
    for (TCobLayoutRemessa l : {layout, layout == c240 ? c400 : c240})
        for (const TCodigoOcorrencia& item : TabelaOcorrencias(l))
            if (item.Tipo == tipo)
                return item.Descricao;
    // A type that neither table lists gives an empty description.
    return {};
}

TCobTipoOcorrencia TCobCaixaEconomica::CodOcorrenciaToTipo(int codigo) const
{
    // Only the current layout's table is searched: code 21 maps to toRetornoLiquidado under CNAB
    // 400 and to toTipoOcorrenciaNenhum under CNAB 240.
    for (const TCodigoOcorrencia& item : TabelaOcorrencias(Boleto().LayoutRemessa))
        if (item.Codigo == codigo)
            return item.Tipo;
    return toTipoOcorrenciaNenhum;
}

std::string TCobCaixaEconomica::TipoOCorrenciaToCod(TCobTipoOcorrencia tipo) const
{
    const TCobLayoutRemessa layout = Boleto().LayoutRemessa;
    // Code 17 of CNAB 240 has no code back.
    if (layout == c240 && tipo == toRetornoLiquidadoAposBaixaOuNaoRegistro)
        return {};
    // The first row with the type, as two digits: toRetornoLiquidado gives "06" under CNAB 240 and
    // "21" under CNAB 400; a type outside the current table gives an empty code.
    for (const TCodigoOcorrencia& item : TabelaOcorrencias(layout))
        if (item.Tipo == tipo)
            return IntToStrZero(item.Codigo, 2);
    return {};
}

std::string TCobCaixaEconomica::CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo,
                                                             int motivo) const
{
    // Under CNAB 400 the number is a channel for liquidations and write-offs, and otherwise a
    // refusal reason from Motivos400.
    if (Boleto().LayoutRemessa == c400)
        return TemCanal400(tipo) ? Descricao(Canais400, motivo) : Descricao(Motivos400, motivo);
    // Under CNAB 240, codes 06, 09 and 17 carry a channel or write-off reason; every other type
    // reads the C047 A reasons.
    if (EhLiquidacaoOuBaixa240(tipo))
        return Descricao(Liquidacoes240, motivo);
    // Example: 8 becomes "08", "Nosso Número Inválido"; 0, negatives and 100 or more give an empty
    // text.
    return motivo > 0 && motivo < 100 ? DescricaoMotivo240(IntToStrZero(motivo, 2)) : "";
}

std::string TCobCaixaEconomica::CodMotivoRejeicaoToDescricao(TCobTipoOcorrencia tipo,
                                                             std::string_view motivo) const
{
    // A code that reads as a number goes through the numeric overload, so "08" and "8" are
    // described alike.
    const auto codigo = ParseInt(motivo);
    if (codigo)
        return CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(*codigo));
    // Letter codes ("A4") exist only among the reasons of CNAB 240 (C047 A).
    if (Boleto().LayoutRemessa == c240 && !EhLiquidacaoOuBaixa240(tipo))
        return DescricaoMotivo240(Trim(motivo));
    // Under CNAB 400, or for a CNAB 240 liquidation or write-off, a code that is no number has no
    // description.
    return {};
}

void TCobCaixaEconomica::LerRetorno240(std::span<const std::string_view> linhas)
{
    TCobBoleto& boleto = Boleto();
    // Whether the lines are Windows-1252 is decided once for the file and passed to every record.
    const bool cp1252 = boleto.LinhasRetornoEmCp1252();
    const std::size_t total = LinhasComRegistro(linhas);
    // The bank number at 1-3 of the first line must be "104"; otherwise the file is refused before
    // its records are checked.
    if (total == 0 || TCobRegistroRetorno(linhas[0], 1, cp1252).Campo(1, 3) != "104")
        throw ECobException(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + Nome);
    // Must come before linhas[1] is read: ConfereRegistros throws for fewer than two records, so
    // the batch header below is in range.
    ConfereRegistros(linhas, total, 240, 8, "CNAB 240", cp1252);
    const TCobRegistroRetorno header(linhas[0], 1, cp1252);
    const TCobRegistroRetorno lote(linhas[1], 2, cp1252);
    TCobRejeicaoRemessa& rejeicao = boleto.RejeicaoRemessa;
    // The previous file's rejection is cleared before anything of this one is known.
    rejeicao = {};
    const bool preCritica = EhPreCritica240(header, linhas, total, cp1252);
    // Refused in whole or in part; a pre-critique that processed the remittance is refused only
    // when it refuses a title (below).
    rejeicao.Rejeitada = preCritica && header.Campo(143, 1) != "3";
    if (preCritica)
        rejeicao.Situacao = header.Aparado(172, 20);
    const bool temLote = lote.Campo(8, 1) == "1";
    // A pre-critique may lack the batch header; a normal return may not.
    if (!temLote && !preCritica)
        throw lote.Erro("o segundo registro não é o header de lote (tipo 1).");

    const std::string nome = header.Aparado(73, 30);
    const std::string agencia = header.Aparado(53, 5);
    // The beneficiary code has seven digits under layout 107 (and the older 047), else six.
    const std::string_view versao = header.Campo(164, 3);
    // Example: version "107" reads the account at 59-64 and its digit at 65; any version other
    // than "047" and "107" reads 59-63 and the digit at 64.
    const bool codigoSeteDigitos = versao == "047" || versao == "107";
    const std::string conta = header.Aparado(59, codigoSeteDigitos ? 6 : 5);
    const std::string digitoConta = header.Texto(codigoSeteDigitos ? 65 : 64, 1);
    // File sequence number at 158-163; a field that is no number reads as 0.
    boleto.NumeroArquivo = static_cast<int>(header.Inteiro(158, 6).value_or(0));
    // The header's inscription type at 18 chooses between the CPF and CNPJ positions of the batch
    // header.
    const bool cpf = header.Campo(18, 1) == "1";

    std::string cnpjcpf;
    if (temLote) {
        // Without a batch header these dates keep their previous values and cnpjcpf stays empty.
        boleto.DataArquivo = lote.DataDMA(192, 194, 198);
        boleto.DataCreditoLanc = lote.DataDMA(200, 202, 206);
        // Example: a CPF takes the last 11 characters of the trimmed field at 23-33; a CNPJ the
        // last 14 of the trimmed field at 19-33.
        cnpjcpf = cpf ? RightStr(lote.Aparado(23, 11), 11) : RightStr(lote.Aparado(19, 15), 14);
    }

    // Called before any value from the file is copied into the beneficiary.
    ValidarDadosRetorno(agencia, conta + digitoConta, true, cnpjcpf);
    // Copied only when LeCedenteRetorno asks for it; the agency digit becomes "0" and the
    // beneficiary code is the account followed by its digit.
    if (boleto.LeCedenteRetorno) {
        TCobCedente& cedente = boleto.Cedente();
        cedente.Nome = nome;
        cedente.TipoInscricao = lote.Campo(18, 1) == "1" ? pFisica : pJuridica;
        if (cpf)
            DocumentoDoCedente(cedente, cnpjcpf, lote, 23, 11);
        else
            DocumentoDoCedente(cedente, cnpjcpf, lote, 19, 15);
        cedente.SetAgencia(agencia);
        cedente.AgenciaDigito = "0";
        cedente.SetConta(conta);
        cedente.ContaDigito = digitoConta;
        cedente.CodigoCedente = conta + digitoConta;
    }

    TListadeBoletos& lista = boleto.ListadeBoletos();
    // The list is emptied for this file; half the record count reserves room for a T and a U per
    // title.
    lista.Clear();
    lista.Reserve(total / 2);
    // The title that the following U and W segments belong to; null until the first T, so segments
    // before it are skipped.
    TCobTitulo* titulo = nullptr;
    // The header and the file trailer are excluded; batch headers and trailers go through the
    // segment tests and are skipped unless they match one.
    for (std::size_t i = 1; i + 1 < total; ++i) {
        const TCobRegistroRetorno registro(linhas[i], i + 1, cp1252);
        const std::string_view segmento = registro.Campo(14, 1);
        if (segmento == "T") {
            titulo = &boleto.CriarTituloDoRetorno();
            LerSegmentoT(*this, registro, *titulo);
            // Each refused title of a pre-critique both marks the remittance refused and adds its
            // line with the reason text.
            if (preCritica && EhRecusa240(titulo->OcorrenciaOriginal.Tipo)) {
                rejeicao.Rejeitada = true;
                rejeicao.Motivos.push_back({registro.Numero(), TituloRecusado(registro, *titulo)});
            }
        } else if (segmento == "W" && preCritica) {
            // In a pre-critique a W segment is a reason in words at 16-57, kept with its line.
            rejeicao.Motivos.push_back({registro.Numero(), registro.Aparado(16, 42)});
        } else if (titulo == nullptr) {
            continue;
        } else if (segmento == "U") {
            LerSegmentoU(registro, *titulo);
        } else if (segmento == "W") {
            // Outside a pre-critique, a W segment adds one reason to the current title: its code
            // at 29-30, its movement at 16-17.
            const std::string_view motivo = registro.Campo(29, 2);
            // A code that is neither a reason code nor a number stops the reading, naming the
            // line.
            if (!EhMotivo240(motivo) && !ParseInt(motivo))
                throw registro.Erro("o motivo \"" + registro.Texto(29, 2) +
                                    "\" do segmento W não é um código de motivo.");
            const TCobTipoOcorrencia tipo =
                CodOcorrenciaToTipo(static_cast<int>(registro.Inteiro(16, 2).value_or(0)));
            AdicionaMotivo(*titulo, *this, tipo, registro.Texto(29, 2), motivo);
        }
    }
    // Called once, after every record has been read.
    boleto.ConcluirTitulosDoRetorno();
}

void TCobCaixaEconomica::LerRetorno400(std::span<const std::string_view> linhas)
{
    // Declared first, so that the width is restored after everything below, on every exit.
    const TLarguraNossoNumero largura(*this);
    TCobBoleto& boleto = Boleto();
    const bool cp1252 = boleto.LinhasRetornoEmCp1252();
    const std::size_t total = LinhasComRegistro(linhas);
    // The bank number at 77-79 is compared as an integer; a field that is no number fails too,
    // since an empty optional differs from 104.
    if (total == 0 || TCobRegistroRetorno(linhas[0], 1, cp1252).Inteiro(77, 3) != 104)
        throw ECobException(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + Nome);
    // Type at position 1, width 400; fewer than two records, or no trailer at the end, stop the
    // reading.
    ConfereRegistros(linhas, total, 400, 1, "CNAB 400", cp1252);
    const TCobRegistroRetorno header(linhas[0], 1, cp1252);
    const std::string nome = header.Aparado(47, 30);
    // Agency at 27-30 and beneficiary code at 31-37; the name is at 47-76, the file number at
    // 390-394 and the date at 95-100.
    const std::string agencia = header.Texto(27, 4);
    const std::string codigoCedente = header.Aparado(31, 7);
    boleto.NumeroArquivo = static_cast<int>(header.Inteiro(390, 5).value_or(0));
    boleto.DataArquivo = header.DataDMA(95, 97, 99);

    // No CPF/CNPJ is passed, since the header has none.
    ValidarDadosRetorno(agencia, codigoCedente, true, "");
    if (boleto.LeCedenteRetorno) {
        boleto.Cedente().Nome = nome;
        boleto.Cedente().SetAgencia(agencia);
        boleto.Cedente().CodigoCedente = codigoCedente;
    }

    boleto.ListadeBoletos().Clear();
    boleto.ListadeBoletos().Reserve(total);
    // True from the start when the beneficiary is not read, so the document is then never taken
    // from the details; otherwise only the first detail supplies it.
    bool documentoLido = !boleto.LeCedenteRetorno;
    for (std::size_t i = 1; i + 1 < total; ++i) {
        const TCobRegistroRetorno registro(linhas[i], i + 1, cp1252);
        const std::string_view tipoRegistro = registro.Campo(1, 1);
        // Only records of type 1 or 7 are titles; any other type is skipped.
        if (tipoRegistro != "1" && tipoRegistro != "7")
            continue;
        // The header has no CPF/CNPJ; every detail carries it (type at 2-3, number at 4-17).
        if (!documentoLido) {
            TCobCedente& cedente = boleto.Cedente();
            cedente.TipoInscricao = registro.Campo(2, 2) == "01" ? pFisica : pJuridica;
            DocumentoDoCedente(cedente, registro.Texto(4, 14), registro, 4, 14);
            documentoLido = true;
        }
        // Each detail becomes a new title, filled by LerDetalhe400.
        LerDetalhe400(*this, registro, boleto.CriarTituloDoRetorno());
    }
    // Called once, after every record has been read.
    boleto.ConcluirTitulosDoRetorno();
}
