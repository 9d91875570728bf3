#!/usr/bin/env python3
"""glebrano-cobranca measured as whole processes (see bench/README.md).

    bench/collection/cobranca_processos.py <build>/tools/cobranca/glebrano-cobranca [VOLTAS]

Writes the inputs once into a temporary folder (a batch of 100 000 titles as one JSON document
and as NDJSON, a batch of 10 000 titles, 100 titles for PDFs, CNAB 240 returns of 10 000 and
of 100 000 liquidated titles), runs every command VOLTAS times (default 5) and prints the median
and best wall time, the median CPU time (user + system) and the largest resident memory (from
/usr/bin/time when present, else getrusage; a return file read counts there in full, as its
pages are mapped). Further arguments keep only the commands whose
names contain one of them ("(JSON)", "retorno", ...).
"""
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

CEDENTE = {"Nome": "Loteadora São José Ltda", "TipoInscricao": "pJuridica",
           "CNPJCPF": "11.222.333/0001-81", "CodigoCedente": "123456", "Agencia": "284",
           "AgenciaDigito": "", "Conta": "1234", "ContaDigito": "5", "Logradouro": "Av. Brasil",
           "NumeroRes": "100", "Cidade": "Campinas", "UF": "SP", "CEP": "13000-000"}


def titulo(i):
    return {"Vencimento": "2026-%02d-10" % (i % 12 + 1), "DataDocumento": "2026-01-02",
            "NumeroDocumento": "%07d%03d" % (1000 + i // 100, i % 100 + 1), "Carteira": "RG",
            "NossoNumero": str(i + 1), "ValorDocumento": "%d.%02d" % (1500 + i % 900, i % 100),
            "ValorMoraJuros": "0.50", "DataMoraJuros": "2026-02-11", "PercentualMulta": 2,
            "Mensagem": ["REF A PARCELA %d" % (i % 120 + 1), "QD 5 LT 12"],
            "Sacado": {"TipoPessoa": "pFisica", "NomeSacado": "José da Conceição Araújo %d" % i,
                       "CNPJCPF": "52998224725", "Logradouro": "Rua das Acácias",
                       "Numero": str(i % 999), "Bairro": "Centro", "Cidade": "São Paulo",
                       "UF": "SP", "CEP": "01001000"}}


def lote(caminho, n):
    with open(caminho, "w", encoding="utf-8") as f:
        json.dump({"Banco": {"LayoutVersaoArquivo": 50, "LayoutVersaoLote": 30},
                   "Cedente": CEDENTE, "Titulos": [titulo(i) for i in range(n)]}, f,
                  ensure_ascii=False)


def lote_ndjson(caminho, n):
    with open(caminho, "w", encoding="utf-8") as f:
        f.write(json.dumps({"Banco": {"LayoutVersaoArquivo": 50, "LayoutVersaoLote": 30},
                            "Cedente": CEDENTE}, ensure_ascii=False) + "\n")
        for i in range(n):
            f.write(json.dumps(titulo(i), ensure_ascii=False) + "\n")


def registro(campos):
    r = bytearray(b" " * 240)
    for pos, texto in campos:
        b = texto.encode("cp1252")
        r[pos - 1:pos - 1 + len(b)] = b
    return bytes(r[:240]) + b"\r\n"


def retorno(caminho, n):
    partes = [registro([(1, "1040000"), (8, "0"), (18, "2"), (19, "11222333000181"),
                        (53, "00284"), (59, "123456"), (73, "LOTEADORA SÃO JOSÉ LTDA"),
                        (103, "CAIXA ECONOMICA FEDERAL"), (143, "2"),
                        (144, "14122026061530000042050")]),
              registro([(1, "10400011T0100030"), (18, "2"), (19, "011222333000181"),
                        (192, "1412202615122026")])]
    for i in range(n):
        valor = "%015d" % (15000 + i)
        partes.append(registro([(1, "10400013"), (9, "%05d" % (2 * i + 1)), (14, "T 06"),
                                (18, "002840123456"), (40, "14%015d" % (i + 1)),
                                (59, "%011d" % (100000 + i)), (74, "10032026" + valor + "10400123"),
                                (106, "%025d" % (100000 + i)), (133, "1000052998224725"),
                                (149, "JOSÉ DA SILVA CONCEIÇÃO %d" % i),
                                (199, "0000000000002500301")]))
        partes.append(registro([(1, "10400013"), (9, "%05d" % (2 * i + 2)), (14, "U 06"),
                                (18, "000000000000170"), (78, valor), (93, valor),
                                (138, "1203202613032026")]))
    partes.append(registro([(1, "10400015"), (18, "%06d" % (2 * n + 2))]))
    partes.append(registro([(1, "10499999"), (18, "000001"), (24, "%06d" % (2 * n + 4))]))
    with open(caminho, "wb") as f:
        f.write(b"".join(partes))


def medir(comando, entrada, voltas):
    tempos, cpus, memoria = [], [], 0
    time_v = os.path.exists("/usr/bin/time")
    for _ in range(voltas):
        antes = resource.getrusage(resource.RUSAGE_CHILDREN)
        argv = (["/usr/bin/time", "-f", "%M"] if time_v else []) + comando
        with open(entrada or os.devnull, "rb") as e:
            inicio = time.perf_counter()
            r = subprocess.run(argv, stdin=e, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            tempos.append(time.perf_counter() - inicio)
        depois = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(depois.ru_utime - antes.ru_utime + depois.ru_stime - antes.ru_stime)
        if r.returncode != 0:
            sys.exit("falhou: %s\n%s" % (" ".join(comando), r.stderr.decode(errors="replace")))
        if time_v:
            memoria = max(memoria, int(r.stderr.decode().strip().splitlines()[-1]))
        else:
            memoria = max(memoria, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
    return statistics.median(tempos), min(tempos), statistics.median(cpus), memoria


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ferramenta = os.path.abspath(sys.argv[1])
    voltas = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    pasta = os.path.join(tempfile.gettempdir(), "glebrano-cobranca-processos")
    os.makedirs(os.path.join(pasta, "pdf"), exist_ok=True)
    arquivos = {"100k.json": lambda c: lote(c, 100000), "100k.ndjson": lambda c: lote_ndjson(c, 100000),
                "10k.json": lambda c: lote(c, 10000), "100.json": lambda c: lote(c, 100),
                "retorno10k.ret": lambda c: retorno(c, 10000),
                "retorno100k.ret": lambda c: retorno(c, 100000)}
    for nome, gera in arquivos.items():
        if not os.path.exists(os.path.join(pasta, nome)):
            gera(os.path.join(pasta, nome))
    p = lambda nome: os.path.join(pasta, nome)
    casos = [("numeros, 100 000 títulos (JSON)", [ferramenta, "numeros"], p("100k.json")),
             ("numeros, 100 000 títulos (NDJSON)", [ferramenta, "numeros", "--ndjson"],
              p("100k.ndjson")),
             ("retorno, 10 000 títulos", [ferramenta, "retorno", p("retorno10k.ret")], None),
             ("retorno, 100 000 títulos", [ferramenta, "retorno", p("retorno100k.ret")], None),
             ("remessa 240, 10 000 títulos",
              [ferramenta, "remessa", "--layout", "240", "--numero", "1", "--saida",
               p("remessa.rem")], p("10k.json")),
             ("pdf, 100 boletos", [ferramenta, "pdf", "--saida", p("pdf")], p("100.json"))]
    so = sys.argv[3:] if len(sys.argv) > 3 else None
    print("| Comando | mediana | melhor | CPU (mediana) | memória máxima |")
    print("|---|---|---|---|---|")
    for nome, comando, entrada in casos:
        if so and not any(s in nome for s in so):
            continue
        mediana, melhor, cpu, memoria = medir(comando, entrada, voltas)
        print("| %s | %.3f s | %.3f s | %.3f s | %.0f MB |" % (nome, mediana, melhor, cpu,
                                                             memoria / 1024))


if __name__ == "__main__":
    main()
