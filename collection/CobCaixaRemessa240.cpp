/*
 * Builds the text of a Caixa CNAB 240 remittance from the bank, beneficiary and title objects,
 * each record a 240-character TCobRegistro whose Fin() gives the finished line. Header returns the
 * file and batch headers, Transacao the P, Q, R and, when the title has message lines, S segments
 * of one title, and Trailler the batch and file trailers, the records of each call joined by CRLF.
 * The calls must come in that order for one file: FQtdRegLote numbers and counts the segments, and
 * FTotalDocumentos sums the face values, for the trailers to report. Header and Trailler both
 * reset these two members.
 */
#include "collection/CobCaixaRemessa240.h"

#include "collection/CobBancoCaixa.h"
#include "collection/CobBoleto.h"
#include "collection/CobException.h"
#include "collection/CobRegistro.h"
#include "collection/CobTitulo.h"
#include "collection/CobUtil.h"

#include <iterator>

namespace {

// Width of every record of this layout; each TCobRegistro below is built with it.
constexpr std::size_t Tamanho = 240;
// The file carries a single batch, so the batch header, every segment and the batch trailer repeat
// this number.
constexpr std::string_view Lote = "0001";

// Any person type other than pFisica, not only pJuridica, is written as "2".
const char* TipoInscricao(TCobPessoa tipo)
{
    return tipo == pFisica ? "1" : "2";
}

// An empty agency digit is written as "0", so the one-digit numeric field is never left blank.
std::string DigitoAgencia(const TCobCedente& cedente)
{
    return cedente.AgenciaDigito.empty() ? "0" : cedente.AgenciaDigito;
}

// Amount in cents; the bank's numeric fields cannot carry a sign.
std::int64_t Centavos(TCobMoney valor, const TCobTitulo& titulo)
{
    // Zero passes; a negative amount throws, with the title's document number in the message,
    // before the title's records are returned.
    if (valor.Raw() < 0)
        throw ECobException("Valor negativo no título \"" + titulo.NumeroDocumento +
                            "\": não é possível gerar a remessa");
    return valor.Centavos();
}

// The code for movements other than 31, 47 and 48: the three bank-issued cases have their own
// codes, while tbCliEmite, tbBancoPreEmite and any value not listed fall through to "20".
const char* CodigoEmissao(TCobResponEmissao respon)
{
    switch (respon) {
    case tbBancoEmite:
        return "11";
    case tbBancoReemite:
        return "41";
    case tbBancoNaoReemite:
        return "50";
    case tbCliEmite:
    case tbBancoPreEmite:
        break;
    }
    return "20";
}

// Positions 61-62 of segment P. An alteration of other data, of the face value or of the
// minimum/maximum (movements 31, 47 and 48) must say whether the bank issues the boleto again:
// "4" (reissues) or "5" (does not), C004 and C009; the bank reissues only what it prints.
const char* CodigoEmissao(TCobResponEmissao respon, std::string_view movimento)
{
    // Example: movement "47" with tbCliEmite gives "50"; movement "01" with the same value goes to
    // the one-argument overload and gives "20".
    if (movimento != "31" && movimento != "47" && movimento != "48")
        return CodigoEmissao(respon);
    return respon == tbBancoEmite || respon == tbBancoReemite ? "41" : "50";
}

std::string CodigoEspecie(const std::string& especie)
{
    // The code is the position in this list plus one, two digits wide, so reordering or inserting
    // entries changes the code of every entry after it.
    static constexpr std::string_view Especies[] = {
        "CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP", "NPR",
        "TM", "TS", "NS",  "RC", "FAT", "ND", "AP", "ME",  "PC",  "NF",  "DD",  "CPR"};
    // Example: " np " becomes "NP", found at index 11, and is written "12"; "DM" at index 1 gives
    // "02"; a species not listed gives "99".
    const std::string chave = UpperAscii(Trim(especie));
    for (std::size_t i = 0; i < std::size(Especies); ++i)
        if (Especies[i] == chave)
            return IntToStrZero(static_cast<std::int64_t>(i + 1), 2);
    return "99";
}

// "104" + batch + record type: the first eight characters of every title record.
void InicioSegmento(TCobRegistro& r, int numeroBanco, int sequencia, char segmento,
                    const std::string& movimento)
{
    // Literal takes text, so the segment letter is made into a one-character, null-terminated
    // string.
    const char tipo[2] = {segmento, '\0'};
    // After the bank number, batch and record type "3" come the five-digit sequence within the
    // batch and the segment letter; callers pass FQtdRegLote + 1, so the first segment after
    // Header is 00001.
    r.Numero(numeroBanco, 3).Literal(Lote).Literal("3").Numero(sequencia, 5).Literal(tipo);
    // One blank, then the movement code that Transacao took from TipoOcorrenciaToCodRemessa.
    r.Brancos(1).Literal(movimento);
}

} // namespace

std::string TCobCaixaRemessa240::Header(int numeroRemessa)
{
    const TCobBoleto& boleto = FBanco.Boleto();
    const TCobCedente& cedente = boleto.Cedente();
    // b is the beneficiary code: both headers write it right-padded with zeros to seven
    // characters, and the batch header repeats it in a six-character field only when it has
    // exactly six.
    const std::string b = FBanco.CodigoBeneficiario();
    const std::string documento = OnlyNumber(cedente.CNPJCPF());
    const std::string agencia = OnlyNumber(cedente.Agencia());
    const TCobDateTime agora = boleto.AgoraGeracao();
    // The counters restart with each new file, so a file abandoned after some Transacao calls does
    // not carry its count or total into the next one.
    FQtdRegLote = 0;
    FTotalDocumentos = TCobMoney();

    TCobRegistro arquivo(Tamanho);
    arquivo.Numero(FBanco.Numero, 3).Literal("0000").Literal("0").Brancos(9);
    arquivo.Literal(TipoInscricao(cedente.TipoInscricao)).Zeros(documento, 14).ZerosFixos(20);
    arquivo.Zeros(agencia, 5).Zeros(DigitoAgencia(cedente), 1);
    arquivo.Literal(PadRight(b, 7, '0')).ZerosFixos(6).Literal("0");
    arquivo.Alfanumerico(cedente.Nome, 30).Texto("CAIXA ECONOMICA FEDERAL", 30).Brancos(10);
    // Date and time come from one AgoraGeracao() value, so the two fields describe the same
    // instant.
    arquivo.Literal("1").DataDDMMAAAA(agora.Data).Literal(agora.HHMMSS());
    arquivo.Numero(numeroRemessa, 6).Numero(FBanco.LayoutVersaoArquivo, 3).ZerosFixos(5);
    // Homologacao chooses the test literal over the production one, in a 20-character field.
    arquivo.Brancos(20).Texto(boleto.Homologacao ? "REMESSA-TESTE" : "REMESSA-PRODUCAO", 20);
    arquivo.Brancos(4).Brancos(25);

    TCobRegistro lote(Tamanho);
    // Batch header of batch 0001, record type "1".
    lote.Numero(FBanco.Numero, 3).Literal(Lote).Literal("1").Literal("R").Literal("01");
    lote.Literal("00").Numero(FBanco.LayoutVersaoLote, 3).Brancos(1);
    lote.Literal(TipoInscricao(cedente.TipoInscricao)).Zeros(documento, 15);
    lote.Literal(PadRight(b, 7, '0')).ZerosFixos(13);
    lote.Zeros(agencia, 5).Zeros(DigitoAgencia(cedente), 1);
    // Only a code of exactly six characters is repeated here; any other length writes six zeros.
    lote.Literal(b.size() == 6 ? b : std::string("000000")).ZerosFixos(7).Literal("0");
    lote.Alfanumerico(cedente.Nome, 30).Brancos(40).Brancos(40);
    // The remittance number appears again, eight digits wide here against six in the file header.
    lote.Numero(numeroRemessa, 8).DataDDMMAAAA(agora.Data).ZerosFixos(8).Brancos(33);

    // The two headers come back as one string with CRLF between them and none at the end; the
    // caller separates this from the next piece.
    return arquivo.Fin() + "\r\n" + lote.Fin();
}

std::string TCobCaixaRemessa240::Transacao(TCobTitulo& titulo)
{
    const TCobBoleto& boleto = FBanco.Boleto();
    const TCobCedente& cedente = boleto.Cedente();
    const std::string b = FBanco.CodigoBeneficiario();
    const std::string agencia = OnlyNumber(cedente.Agencia());
    // The full nosso número: its first two characters are written separately, and the 15
    // characters from index 2 follow.
    const std::string n = TCobCaixaEconomica::NossoNumeroCompleto(titulo);
    // The same movement code goes into every segment of this title.
    const std::string movimento = FBanco.TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal.Tipo);
    const TCobDate vencimento = titulo.Vencimento();
    const TCobSacado& sacado = titulo.Sacado;
    // Interest and discount count only when strictly positive; otherwise their code, date and
    // amount fields get the values written for none, and Centavos is not called on them.
    const bool temJuros = titulo.ValorMoraJuros.Raw() > 0;
    const bool temDesconto = titulo.ValorDesconto.Raw() > 0;

    std::string texto;
    // Room for up to four records with their CRLFs plus slack, so appending the segments does not
    // reallocate.
    texto.reserve(4 * (Tamanho + 2) + Tamanho / 2);

    // Segment P: the title itself.
    {
        TCobRegistro p(Tamanho);
        // FQtdRegLote + 1 is this segment's sequence; the counter is advanced only after the
        // record is appended.
        InicioSegmento(p, FBanco.Numero, FQtdRegLote + 1, 'P', movimento);
        p.Zeros(agencia, 5).Zeros(DigitoAgencia(cedente), 1).Literal(PadRight(b, 7, '0'));
        p.ZerosFixos(10).Literal(std::string_view(n).substr(0, 2));
        // A title without its own nosso número sends 15 zeros instead of the digits from n.
        if (Trim(titulo.NossoNumero()).empty())
            p.ZerosFixos(15);
        else
            p.Literal(std::string_view(n).substr(2, 15));
        p.Literal("1").Literal("1").Literal("2");
        // On alteration movements the two-argument CodigoEmissao replaces the usual issue code.
        p.Literal(CodigoEmissao(cedente.ResponEmissao, movimento));
        p.Texto(titulo.NumeroDocumento, 11).Brancos(4).DataDDMMAAAA(vencimento);
        // Centavos throws on a negative face value before the rest of the segment is built.
        p.Numero(Centavos(titulo.ValorDocumento(), titulo), 15).ZerosFixos(5).Literal("0");
        p.Literal(CodigoEspecie(titulo.EspecieDoc)).Literal(titulo.Aceite == atSim ? "A" : "N");
        p.DataDDMMAAAA(titulo.DataDocumento);

        const std::string& codigoMora = titulo.CodigoMora();
        // Code choice: interest with no code given writes "1"; no interest and no code writes "3";
        // a given code writes only its first character, whatever the amounts.
        if (temJuros && codigoMora.empty())
            p.Literal("1");
        else
            p.Literal(codigoMora.empty() ? std::string_view("3")
                                         : std::string_view(codigoMora).substr(0, 1));
        // TCobDate() is the unset date, written when there is no interest, together with a zero
        // amount.
        p.DataDDMMAAAA(temJuros ? titulo.DataMoraJuros : TCobDate());
        p.Numero(temJuros ? Centavos(titulo.ValorMoraJuros, titulo) : 0, 15);

        // No positive discount writes "0"; tdPercentualAteDataInformada writes "2"; every other
        // discount type writes "1".
        if (!temDesconto)
            p.Literal("0");
        else
            p.Literal(titulo.TipoDesconto == tdPercentualAteDataInformada ? "2" : "1");
        p.DataDDMMAAAA(temDesconto ? titulo.DataDesconto : TCobDate());
        p.Numero(temDesconto ? Centavos(titulo.ValorDesconto, titulo) : 0, 15);
        // IOF and abatement are always written, so a negative value in either stops the file here.
        p.Numero(Centavos(titulo.ValorIOF, titulo), 15);
        p.Numero(Centavos(titulo.ValorAbatimento, titulo), 15);
        // SeuNumero falls back to the document number when empty.
        p.Texto(titulo.SeuNumero.empty() ? titulo.NumeroDocumento : titulo.SeuNumero, 25);

        // Protest ("1" and its days) is sent only when a protest date is set and the days are
        // positive; otherwise "3" with 00 days.
        const bool protesta = titulo.DataProtesto().IsSet() && titulo.DiasDeProtesto > 0;
        p.Literal(protesta ? "1" : "3").Numero(protesta ? titulo.DiasDeProtesto : 0, 2);
        // Both comparisons need a set due date; without one neither applies, and the write-off
        // fields become "1" and 000.
        const bool baixaDepois = vencimento.IsSet() && titulo.DataBaixa > vencimento;
        const bool protestoDepois = vencimento.IsSet() && titulo.DataProtesto() > vencimento;
        // Example: a protest date after the due date with a write-off date not after it gives "2"
        // and 000; a write-off date after the due date gives "1" and the days from due date to
        // write-off, whatever the protest date.
        p.Literal(protestoDepois && !baixaDepois ? "2" : "1");
        p.Numero(baixaDepois ? vencimento.DiasAte(titulo.DataBaixa) : 0, 3);
        p.Literal("09").ZerosFixos(10).Brancos(1);
        texto.append(p.Fin());
        // Only segment P adds to the total; Q, R and S add to the record count alone.
        FTotalDocumentos += titulo.ValorDocumento();
        ++FQtdRegLote;
    }

    // Segment Q: payer and guarantor.
    {
        // The payer's SacadoAvalista is dereferenced unconditionally, so it must refer to an
        // object even when the guarantor's name is empty.
        const TCobSacadoAvalista& avalista = *sacado.SacadoAvalista;
        TCobRegistro q(Tamanho);
        InicioSegmento(q, FBanco.Numero, FQtdRegLote + 1, 'Q', movimento);
        // Any person type other than pJuridica is written as "1" here, the opposite default to
        // TipoInscricao.
        q.Literal(sacado.TipoPessoa == pJuridica ? "2" : "1").Zeros(OnlyNumber(sacado.CNPJCPF), 15);
        q.Alfanumerico(sacado.NomeSacado, 40);
        // Street, number and complement share one 40-character field, joined by single spaces even
        // when a part is empty.
        q.Alfanumerico(sacado.Logradouro + " " + sacado.Numero + " " + sacado.Complemento, 40);
        q.Alfanumerico(sacado.Bairro, 15).Zeros(OnlyNumber(sacado.CEP), 8);
        q.Alfanumerico(sacado.Cidade, 15).Alfanumerico(sacado.UF, 2);
        // A guarantor without a name is written with type "0"; its document and name fields are
        // still written from whatever the object holds.
        if (avalista.NomeAvalista.empty())
            q.Literal("0");
        else
            q.Literal(avalista.TipoPessoa == pJuridica ? "2" : "1");
        q.Zeros(OnlyNumber(avalista.CNPJCPF), 15).Alfanumerico(avalista.NomeAvalista, 40);
        // File layout version 50 leaves these three positions blank; every other version fills
        // them with zeros.
        if (FBanco.LayoutVersaoArquivo == 50)
            q.Brancos(3);
        else
            q.ZerosFixos(3);
        q.Brancos(20).Brancos(8);
        texto.append("\r\n").append(q.Fin());
        ++FQtdRegLote;
    }

    // Segment R: fine and payer e-mail.
    {
        TCobRegistro r(Tamanho);
        InicioSegmento(r, FBanco.Numero, FQtdRegLote + 1, 'R', movimento);
        // The two groups before the fine, each a code, an eight-digit date and a 15-digit amount,
        // are sent as zeros for every title.
        r.Literal("0").ZerosFixos(8).ZerosFixos(15).Literal("0").ZerosFixos(8).ZerosFixos(15);
        // A fine percentage of zero or less sends the fine group as code "0" with zeros.
        if (titulo.PercentualMulta <= 0) {
            r.Literal("0").ZerosFixos(8).ZerosFixos(15);
        } else {
            r.Literal(titulo.MultaValorFixo ? "1" : "2");
            // Without its own date the fine starts the day after the due date.
            r.DataDDMMAAAA(titulo.DataMulta.IsSet() ? titulo.DataMulta : vencimento.AddDays(1));
            // The value goes with two implied decimals: 2.5 becomes 250.
            r.Arredondado(titulo.PercentualMulta * 100, 15);
        }
        r.Brancos(10).Brancos(40).Brancos(40).Texto(sacado.Email, 50).Brancos(11);
        texto.append("\r\n").append(r.Fin());
        ++FQtdRegLote;
    }

    // Segment S: the free message, when there is one.
    const std::vector<std::string>& linhas = titulo.Mensagem;
    // A title without message lines produces no segment S, so the trailers count three segments
    // for it.
    if (!linhas.empty()) {
        TCobRegistro s(Tamanho);
        InicioSegmento(s, FBanco.Numero, FQtdRegLote + 1, 'S', movimento);
        // One or two lines: form "2", both in one 140-character field, so "Pague até" and "Após,
        // multa" become "Pague até / Após, multa".
        if (linhas.size() < 3) {
            s.Literal("2").Literal("00");
            s.Alfanumerico(linhas.size() == 1 ? linhas[0] : linhas[0] + " / " + linhas[1], 140);
            s.Literal("00").Brancos(78);
        } else {
            // Three or more lines: form "3" fills five 40-character fields from the third through
            // the seventh line, blank where the lines run out; further lines are not written.
            s.Literal("3");
            for (std::size_t i = 2; i < 7; ++i)
                s.Alfanumerico(i < linhas.size() ? std::string_view(linhas[i]) : std::string_view(),
                               40);
            s.Brancos(22);
        }
        texto.append("\r\n").append(s.Fin());
        ++FQtdRegLote;
    }
    return texto;
}

std::string TCobCaixaRemessa240::Trailler(const std::vector<std::string>& remessa)
{
    const std::int64_t titulos =
        remessa.empty() ? 0 : static_cast<std::int64_t>(remessa.size()) - 1;

    TCobRegistro lote(Tamanho);
    lote.Numero(FBanco.Numero, 3).Literal(Lote).Literal("5").Brancos(9);
    // The batch count adds the batch header and trailer to the segments: three titles of P, Q and
    // R leave FQtdRegLote at 9 and write 11; the total is the sum of face values in cents.
    lote.Numero(FQtdRegLote + 2, 6).Numero(titulos, 6).Numero(FTotalDocumentos.Centavos(), 17);
    lote.ZerosFixos(6).ZerosFixos(17).ZerosFixos(6).ZerosFixos(17).Brancos(31).Brancos(117);

    TCobRegistro arquivo(Tamanho);
    arquivo.Numero(FBanco.Numero, 3).Literal("9999").Literal("9").Brancos(9);
    // The file count adds the file header and trailer too: with FQtdRegLote at 9 it writes 13; the
    // file declares one batch.
    arquivo.Literal("000001").Numero(FQtdRegLote + 4, 6).Brancos(6).Brancos(205);

    std::string texto = lote.Fin() + "\r\n" + arquivo.Fin();
    // Resetting after the text is built lets the same object start the next file.
    FQtdRegLote = 0;
    FTotalDocumentos = TCobMoney();
    return texto;
}
