#!/usr/bin/env python3
"""Writes db/demo.sql: a demonstration company, user, Caixa account, clients,
lots and installment plans for a land development in Uberlândia (MG).

The output is deterministic (fixed random seed and fixed reference date), so
running this again reproduces the committed demo.sql byte for byte.

    python3 db/gen_demo.py > db/demo.sql
"""

import datetime
import random

REFERENCE_DATE = datetime.date(2026, 12, 13)  # payments are recorded up to here
EMPRESA_ID = 1
USUARIO_ID = 1
CODIGO_UF = {"GO": 9, "MG": 11, "SP": 26}


def check_digit(digits, weights):
    rest = sum(d * w for d, w in zip(digits, weights)) % 11
    return 0 if rest < 2 else 11 - rest


def cpf(base9):
    digits = [int(c) for c in base9]
    digits.append(check_digit(digits, range(10, 1, -1)))
    digits.append(check_digit(digits, range(11, 1, -1)))
    return "".join(map(str, digits))


def cnpj(base12):
    digits = [int(c) for c in base12]
    digits.append(check_digit(digits, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]))
    digits.append(check_digit(digits, [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]))
    return "".join(map(str, digits))


def add_months(day, months):
    month0 = day.month - 1 + months
    return day.replace(year=day.year + month0 // 12, month=month0 % 12 + 1)


def sql(value):
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "'1'" if value else "'0'"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, datetime.date):
        return "'%s 00:00:00'" % value.isoformat()
    return "'" + str(value).replace("'", "''") + "'"


def insert(out, table, columns, rows, chunk=200):
    for start in range(0, len(rows), chunk):
        out.append("INSERT INTO %s (%s) VALUES" % (table, ", ".join(columns)))
        part = rows[start:start + chunk]
        for i, row in enumerate(part):
            end = ";" if i == len(part) - 1 else ","
            out.append("  (" + ", ".join(sql(v) for v in row) + ")" + end)
        out.append("")


# Street directory: CEP, street, neighbourhood, city, state. Clients and the
# company live on these streets, and the postal-code tables list them.
STREETS = [
    ("38400027", "Rua Goiás", "Centro", "Uberlândia", "MG"),
    ("38400102", "Avenida Floriano Peixoto", "Centro", "Uberlândia", "MG"),
    ("38400060", "Rua Santos Dumont", "Centro", "Uberlândia", "MG"),
    ("38405142", "Avenida Rondon Pacheco", "Tibery", "Uberlândia", "MG"),
    ("38408414", "Rua Tapajós", "Saraiva", "Uberlândia", "MG"),
    ("38408170", "Avenida Segismundo Pereira", "Santa Mônica", "Uberlândia", "MG"),
    ("38400438", "Rua Niterói", "Brasil", "Uberlândia", "MG"),
    ("38402018", "Rua Ceará", "Umuarama", "Uberlândia", "MG"),
    ("38411106", "Avenida Nicomedes Alves dos Santos", "Morada da Colina", "Uberlândia", "MG"),
    ("38400632", "Rua Rio Grande do Sul", "Martins", "Uberlândia", "MG"),
    ("38412044", "Rua Mário Porto", "Jardim Karaíba", "Uberlândia", "MG"),
    ("38440036", "Rua Coronel Belchior de Godói", "Centro", "Araguari", "MG"),
    ("74230100", "Avenida T-63", "Setor Bueno", "Goiânia", "GO"),
]
CITY_CODES = {("MG", "Uberlândia"): 1, ("MG", "Araguari"): 2, ("GO", "Goiânia"): 1}

FIRST_NAMES = [
    "Ana", "João", "Maria", "José", "Francisca", "Antônio", "Luiza", "Carlos", "Juliana",
    "Paulo", "Fernanda", "Marcos", "Patrícia", "Rafael", "Aline", "Lucas", "Camila",
    "Pedro", "Beatriz", "Gabriel", "Larissa", "Rodrigo", "Vanessa", "Thiago", "Sônia",
    "Eduardo", "Cláudia", "Márcio", "Renata", "Sebastião",
]
SURNAMES = [
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
    "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Araújo", "Melo",
    "Barbosa", "Rocha", "Dias", "Nascimento", "Moreira", "Cardoso", "Teixeira", "Mendes",
]
COMPANIES = [
    "Construtora Horizonte Ltda",
    "Agropecuária Santa Clara Ltda",
    "Comércio de Materiais Triângulo Ltda",
    "Imobiliária Cerrado Ltda",
    "Transportadora Rio Paranaíba Ltda",
]

ASCII = str.maketrans("áâãàéêíóôõúüçÁÂÃÉÍÓÔÚÇ", "aaaaeeiooouucAAAEIOOUC")


def email_of(name, company):
    words = name.lower().translate(ASCII).split()
    local = words[0] if company else words[0] + "." + words[-1]
    return local + "@example.com"


def make_clients(rng):
    clients = []
    used_names = set()
    while len(clients) < 30:
        name = "%s %s %s" % (rng.choice(FIRST_NAMES), rng.choice(SURNAMES), rng.choice(SURNAMES))
        if name in used_names or name.split()[1] == name.split()[2]:
            continue
        used_names.add(name)
        base = "%09d" % rng.randrange(10000000, 999999999)
        if len(set(base)) == 1:
            continue
        clients.append({"tipo": "F", "nome": name, "doc": cpf(base),
                        "rg": "MG%08d" % rng.randrange(10000000, 99999999)})
    for name in COMPANIES:
        base = "%08d0001" % rng.randrange(10000000, 99999999)
        clients.append({"tipo": "J", "nome": name, "doc": cnpj(base), "rg": None})
    rng.shuffle(clients)
    for number, client in enumerate(clients, start=1):
        street = rng.choice(STREETS)
        client.update({
            "id": number,
            "cep": street[0], "endereco": street[1], "bairro": street[2],
            "cidade": street[3], "uf": CODIGO_UF[street[4]],
            "numero": str(rng.randrange(10, 2500)),
            "complemento": rng.choice([None, None, None, "Apto 101", "Casa 2", "Sala 305", "Bloco B"]),
            "celular": "34" + "9" + "%08d" % rng.randrange(10000000, 99999999),
            "celular2": None if rng.random() < 0.7 else "34" + "9" + "%08d" % rng.randrange(10000000, 99999999),
            "fixo": None if rng.random() < 0.5 else "343" + "%07d" % rng.randrange(1000000, 9999999),
            "email": email_of(client["nome"], client["tipo"] == "J"),
            "cadastro": datetime.date(2022, 10, 1) + datetime.timedelta(days=rng.randrange(0, 400)),
        })
        if street[3] == "Goiânia":
            client["celular"] = "62" + client["celular"][2:]
            client["fixo"] = None
    return clients


def late_value(value, days):
    return round(value + value * 2.0 / 100 + days * value * 0.033 / 100, 2)


def make_plan(rng, lot, kind):
    """Installments of one lot: paid up to the reference date, except the
    last `overdue` ones of an overdue lot."""
    titles = []
    value = lot["parcela"]
    due_dates = [add_months(lot["primeira"], i) for i in range(lot["quantidade"])]
    past = [d for d in due_dates if d < REFERENCE_DATE]
    overdue = lot["atrasadas"] if kind == "atrasado" else 0
    for number, due in enumerate(due_dates, start=1):
        paid = due < REFERENCE_DATE and number <= len(past) - overdue
        row = {"parcela": number, "vencimento": due, "valor": value,
               "situacao": 2 if paid else 1, "baixa": None, "pago": None}
        if paid:
            if rng.random() < 0.12:
                days = rng.randrange(1, 12)
                row["baixa"] = due + datetime.timedelta(days=days)
                row["pago"] = late_value(value, days)
            else:
                row["baixa"] = due - datetime.timedelta(days=rng.randrange(0, 4))
                row["pago"] = value
            if row["baixa"] >= REFERENCE_DATE:
                row["baixa"] = REFERENCE_DATE - datetime.timedelta(days=1)
        titles.append(row)
    return titles


def make_lots(rng, clients):
    lots = []
    available = {(2, 7), (3, 4), (4, 8), (4, 9)}
    paid_off = {(1, 2), (2, 1)}
    overdue = {(1, 5): 2, (2, 3): 1, (2, 8): 4, (3, 1): 8, (3, 6): 1, (4, 2): 3}
    owners = [c["id"] for c in clients]
    rng.shuffle(owners)
    prospects = owners[31:]
    owners = owners[:31]
    owners.append(owners[0])  # one client bought two lots
    transferred = (2, 4)  # sold to a prospect, later transferred to its owner
    number = 0
    for quadra in range(1, 5):
        for numero in range(1, 10):
            number += 1
            lot = {"id": number, "quadra": quadra, "lote": numero,
                   "observacao": None}
            if (quadra, numero) in available:
                lot.update({"situacao": 1, "cliente": None, "contrato": None,
                            "compra": None, "primeira": None, "quantidade": None,
                            "original": round(rng.randrange(120, 300) * 500.0, 2),
                            "entrada": None, "parcela": None, "titles": []})
                lots.append(lot)
                continue
            if (quadra, numero) in paid_off:
                compra = datetime.date(2022, 11, 1) + datetime.timedelta(days=rng.randrange(0, 60))
                quantidade = 24
                kind = "quitado"
            else:
                compra = datetime.date(2023, 3, 1) + datetime.timedelta(days=rng.randrange(0, 1300))
                quantidade = rng.choice([36, 48, 60, 60, 72, 84, 100, 120])
                kind = "atrasado" if (quadra, numero) in overdue else "em dia"
            compra = compra.replace(day=min(compra.day, 28))
            original = rng.randrange(90, 300) * 500.0
            entrada = round(original * rng.choice([0.0, 0.1, 0.15, 0.2]), 2)
            dia = rng.choice([5, 10, 15, 20, 25])
            primeira = add_months(compra, 1).replace(day=dia)
            lot.update({
                "situacao": 3 if kind == "quitado" else 2,
                "cliente": owners.pop(),
                "contrato": "%04d%03d" % (compra.year, number),
                "compra": compra, "primeira": primeira, "quantidade": quantidade,
                "original": original, "entrada": entrada or None,
                "parcela": round((original - entrada) / quantidade, 2),
                "atrasadas": overdue.get((quadra, numero), 0),
                "anterior": prospects[0] if (quadra, numero) == transferred else None,
            })
            lot["titles"] = make_plan(rng, lot, kind)
            if all(t["situacao"] == 2 for t in lot["titles"]):
                lot["situacao"] = 3
            lots.append(lot)
    return lots


def main():
    rng = random.Random(20261213)
    clients = make_clients(rng)
    lots = make_lots(rng, clients)
    by_id = {c["id"]: c for c in clients}
    for lot in lots:
        for owner in (lot["cliente"], lot.get("anterior")):
            if owner is not None:
                by_id[owner]["cadastro"] = min(by_id[owner]["cadastro"], lot["compra"])
    out = [
        "-- glebrano demonstration data, written by db/gen_demo.py (do not edit by hand).",
        "-- Load once into an empty database after db/schema.sql and db/seed.sql.",
        "-- The demo user DEMO has no password here: the run script sets its hash.",
        "",
        "SET NAMES utf8mb4;",
        "",
    ]

    company_street = STREETS[3]
    insert(out, "EMPRESA",
           ["ID", "TIPO_PESSOA", "CPF_CNPJ", "NOME", "EMAIL", "CELULAR", "FIXO", "CEP", "ENDERECO",
            "BAIRRO", "NUMERO", "COMPLEMENTO", "CIDADE", "CODIGO_CEP_UF", "DATA_CADASTRO", "ATIVO"],
           [[EMPRESA_ID, "J", cnpj("471829350001"), "Gleba Verde Empreendimentos Imobiliários Ltda",
             "contato@example.com", "34991827364", "3432145678", company_street[0], company_street[1],
             company_street[2], "3150", "Sala 804", company_street[3], CODIGO_UF[company_street[4]],
             datetime.date(2022, 9, 1), "1"]])

    insert(out, "USUARIO", ["ID", "LOGIN", "SENHA", "NOME", "EMAIL", "ID_EMPRESA"],
           [[USUARIO_ID, "DEMO", None, "Usuário de Demonstração", "demo@example.com", EMPRESA_ID]])

    out.append("-- Report page headers name the development.")
    out.append("UPDATE ESTABELECIMENTOS SET ESTABELECIMENTO = 'Residencial Vale Verde', "
               "CIDADE = 'Uberlândia' WHERE ID_ESTABELECIMENTO = 1;")
    out.append("")

    out.append("-- Caixa account of the company. CAMINHO_REMESSA and CAMINHO_RETORNO are")
    out.append("-- relative: the run script resolves them inside the application's data folder.")
    insert(out, "BANCO_CONFIGURACAO",
           ["ID", "ID_BANCO", "DESCRICAO", "ID_EMPRESA", "PADRAO", "ATIVO", "TIPO_LAYOUT", "CARTEIRA",
            "LOCAL_PAGAMENTO", "CODIGO_CEDENTE", "AGENCIA", "AGENCIA_DIGITO", "CONTA", "CONTA_DIGITO",
            "PREFIXO_ARQUIVO", "EXTENSAO_REMESSA", "EXTENSAO_RETORNO", "CAMINHO_REMESSA",
            "CAMINHO_RETORNO", "SEQUENCIAL_ARQUIVO", "SEQUENCIAL_NOSSO_NUMERO",
            "SEQUENCIAL_NOSSO_NUMERO_MIN", "SEQUENCIAL_NOSSO_NUMERO_MAX", "DIAS_VALIDADE",
            "DIAS_VALIDADE_NEGOCIACAO", "PERCENTUAL_MULTA", "PERCENTUAL_JUROS",
            "SITUACAO_BAIXA_AUTOMATICA", "SITUACAO_BAIXA_MANUAL", "USUARIO_CADASTRO", "DATA_CADASTRO"],
           [[1, "104", "CAIXA ECONÔMICA FEDERAL - COBRANÇA", EMPRESA_ID, "1", "1", "CNAB240", "RG",
             "PREFERENCIALMENTE NAS CASAS LOTÉRICAS ATÉ O VALOR LIMITE", "548721", "1234", "0",
             "00000123", "4", "E", "rem", "ret", "remessa", "retorno", 0, "0" * 15,
             "0" * 14 + "1", "9" * 15, 30, 10, 2.0, 0.033, 2, 5, USUARIO_ID,
             datetime.date(2022, 9, 1)]])

    cities = sorted({(CODIGO_UF[s[4]], CITY_CODES[(s[4], s[3])], s[3]) for s in STREETS})
    insert(out, "CEP_CIDADE", ["CODIGO_CEP_UF", "CODIGO_CEP_CIDADE", "CIDADE"], [list(c) for c in cities])
    bairros = {}
    for s in STREETS:
        key = (CODIGO_UF[s[4]], CITY_CODES[(s[4], s[3])], s[2])
        bairros.setdefault(key, len(bairros) + 1)
    insert(out, "CEP_BAIRRO", ["CODIGO_CEP_UF", "CODIGO_CEP_CIDADE", "CODIGO_CEP_BAIRRO", "BAIRRO"],
           [[k[0], k[1], code, k[2]] for k, code in bairros.items()])
    insert(out, "CEP_LOGRADOURO",
           ["CEP", "LOGRADOURO_COMPLETO", "CODIGO_CEP_BAIRRO_INICIAL", "CODIGO_CEP_CIDADE", "CODIGO_CEP_UF"],
           [[s[0], s[1], bairros[(CODIGO_UF[s[4]], CITY_CODES[(s[4], s[3])], s[2])],
             CITY_CODES[(s[4], s[3])], CODIGO_UF[s[4]]] for s in STREETS])

    insert(out, "CLIENTE",
           ["ID", "TIPO_PESSOA", "CPF_CNPJ", "NOME", "RG", "EMAIL", "CELULAR", "CELULAR2", "FIXO", "CEP",
            "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "CODIGO_CEP_UF", "DATA_CADASTRO",
            "ATIVO", "ID_EMPRESA"],
           [[c["id"], c["tipo"], c["doc"], c["nome"], c["rg"], c["email"], c["celular"], c["celular2"],
             c["fixo"], c["cep"], c["endereco"], c["numero"], c["complemento"], c["bairro"], c["cidade"],
             c["uf"], c["cadastro"], "1", EMPRESA_ID] for c in clients])

    lot_rows = []
    title_rows = []
    title_id = 0
    for lot in lots:
        titles = lot["titles"]
        lot_rows.append([
            lot["id"], lot["quadra"], lot["lote"], lot["contrato"], lot["situacao"], lot["cliente"],
            lot["compra"], lot["primeira"],
            max((t["vencimento"] for t in titles), default=None), lot["quantidade"],
            lot["original"], lot["entrada"],
            round(sum(t["valor"] for t in titles), 2) if titles else None,
            round(sum(t["pago"] or 0 for t in titles), 2) if titles else None,
            lot["observacao"], USUARIO_ID, lot["compra"] or datetime.date(2022, 9, 1), EMPRESA_ID])
        for t in titles:
            title_id += 1
            # Installments keep the client of the sale when the lot changes hands.
            title_rows.append([
                title_id, lot["id"], t["parcela"], lot.get("anterior") or lot["cliente"], t["situacao"], 1, t["vencimento"],
                t["baixa"], t["valor"], t["pago"], 0.0, 0.0, "0", "0", "104", USUARIO_ID, lot["compra"],
                EMPRESA_ID])
    insert(out, "LOTE",
           ["ID", "QUADRA", "LOTE", "CONTRATO", "SITUACAO_LOTE", "ID_CLIENTE", "DATA_COMPRA",
            "DATA_PRIMEIRA_PARCELA", "DATA_ULTIMA_PARCELA", "QUANTIDADE_PARCELAS", "VALOR_ORIGINAL",
            "VALOR_ENTRADA", "VALOR_ATUAL", "VALOR_PAGO", "OBSERVACAO", "USUARIO_CADASTRO",
            "DATA_CADASTRO", "ID_EMPRESA"], lot_rows)
    insert(out, "TITULO",
           ["ID", "ID_LOTE", "PARCELA", "ID_CLIENTE", "ID_TITULO_SITUACAO", "ID_MEIO_PAGAMENTO",
            "DATA_VENCIMENTO", "DATA_BAIXA", "VALOR_TITULO", "VALOR_PAGO", "VALOR_JUROS", "VALOR_DESCONTO",
            "ENVIADO_BANCO", "BOLETO_EMITIDO", "ID_BANCO", "USUARIO_CADASTRO", "DATA_CADASTRO",
            "ID_EMPRESA"], title_rows)

    transfers = [lot for lot in lots if lot.get("anterior")]
    insert(out, "LOTE_TRANSFERENCIA",
           ["ID", "ID_LOTE", "ID_CLIENTE", "ID_CLIENTE_ANTERIOR", "DATA_TRANSFERENCIA",
            "USUARIO_CADASTRO", "DATA_CADASTRO"],
           [[number, lot["id"], lot["cliente"], lot["anterior"], add_months(lot["compra"], 8),
             USUARIO_ID, add_months(lot["compra"], 8)] for number, lot in enumerate(transfers, start=1)])

    out.append("-- Key generators continue after the demo rows.")
    insert(out, "GERADORES", ["TABELA", "ID", "TAMANHO"],
           [["CLIENTE", str(len(clients)), 0], ["LOTE", str(len(lots)), 0],
            ["TITULO", str(title_id), 0], ["LOTE_TRANSFERENCIA", str(len(transfers)), 0]])
    print("\n".join(out).rstrip("\n"))


if __name__ == "__main__":
    main()
