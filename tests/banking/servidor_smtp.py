#!/usr/bin/python3
"""A real SMTP server on loopback for the e-mail tests (aiosmtpd).

    servidor_smtp.py --pasta DIR --porta P [--tls starttls|tls] [--usuario U --senha S]
                     [--cai-apos N]

The certificate authority and the server's certificate for "localhost" are made with the
openssl command in DIR/ca (ca.pem, servidor.pem, servidor.key) when missing. Every message
accepted is kept in DIR/mensagens/NNN.eml (as received), NNN.json (the envelope and the
message as a mail reader decodes it) and NNN-<attachment> (each attachment). A recipient
whose address contains "recusado" is refused with 550. --cai-apos N: the process dies, without
a reply, in the middle of the message after the first N (a server that stops during a batch).
Prints "PRONTO" when it listens.
"""
import argparse
import email
import email.policy
import json
import os
import ssl
import subprocess
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def openssl(*argumentos):
    subprocess.run(["openssl", *argumentos], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def certificados(pasta):
    ca = os.path.join(pasta, "ca")
    os.makedirs(ca, exist_ok=True)
    caminho = lambda nome: os.path.join(ca, nome)
    if os.path.exists(caminho("servidor.pem")):
        return caminho("servidor.pem"), caminho("servidor.key")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Autoridade de Teste glebrano", "-keyout", caminho("ca.key"),
            "-out", caminho("ca.pem"))
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
            "-keyout", caminho("servidor.key"), "-out", caminho("servidor.csr"))
    with open(caminho("extensoes.cnf"), "w") as extensoes:
        extensoes.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    openssl("x509", "-req", "-in", caminho("servidor.csr"), "-CA", caminho("ca.pem"),
            "-CAkey", caminho("ca.key"), "-CAcreateserial", "-days", "2",
            "-extfile", caminho("extensoes.cnf"), "-out", caminho("servidor.pem"))
    return caminho("servidor.pem"), caminho("servidor.key")


class Caixa:
    def __init__(self, pasta, cai_apos):
        self.pasta = os.path.join(pasta, "mensagens")
        os.makedirs(self.pasta, exist_ok=True)
        self.cai_apos = cai_apos

    def numero(self):
        return len([n for n in os.listdir(self.pasta) if n.endswith(".eml")]) + 1

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "recusado" in address:
            return "550 5.1.1 <%s>: destinatario desconhecido" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        numero = self.numero()
        if self.cai_apos is not None and numero > self.cai_apos:
            os._exit(0)
        base = os.path.join(self.pasta, "%03d" % numero)
        with open(base + ".eml", "wb") as bruto:
            bruto.write(envelope.original_content)
        mensagem = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        anexos = []
        for parte in mensagem.iter_attachments():
            nome = parte.get_filename()
            with open("%s-%s" % (base, nome), "wb") as arquivo:
                arquivo.write(parte.get_payload(decode=True))
            anexos.append({"nome": nome, "tipo": parte.get_content_type()})
        texto = mensagem.get_body(("plain",))
        html = mensagem.get_body(("html",))
        resumo = {
            "remetente": envelope.mail_from,
            "destinatarios": envelope.rcpt_tos,
            "autenticado": bool(session.authenticated),
            "tls": session.ssl is not None,
            "cabecalhos": [[k, str(v)] for k, v in mensagem.items()],
            "assunto": str(mensagem["subject"]),
            "de": str(mensagem["from"]),
            "para": str(mensagem["to"]),
            "texto": texto.get_content() if texto else None,
            "html": html.get_content() if html else None,
            "anexos": anexos,
        }
        with open(base + ".json", "w", encoding="utf-8") as arquivo:
            json.dump(resumo, arquivo, ensure_ascii=False)
        return "250 2.0.0 Ok: queued as TESTE%03d" % numero


def main():
    argumentos = argparse.ArgumentParser()
    argumentos.add_argument("--pasta", required=True)
    argumentos.add_argument("--porta", type=int, required=True)
    argumentos.add_argument("--tls", choices=["starttls", "tls"], default="starttls")
    argumentos.add_argument("--usuario")
    argumentos.add_argument("--senha")
    argumentos.add_argument("--cai-apos", type=int)
    opcoes = argumentos.parse_args()

    certificado, chave = certificados(opcoes.pasta)
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.load_cert_chain(certificado, chave)

    def autentica(server, session, envelope, mechanism, auth_data):
        valido = (isinstance(auth_data, LoginPassword) and
                  auth_data.login.decode() == opcoes.usuario and
                  auth_data.password.decode() == opcoes.senha)
        return AuthResult(success=valido)

    extras = {}
    if opcoes.usuario:
        extras = {"authenticator": autentica, "auth_required": True}
    if opcoes.tls == "starttls":
        controlador = Controller(Caixa(opcoes.pasta, opcoes.cai_apos), hostname="127.0.0.1",
                                 port=opcoes.porta, server_hostname="localhost",
                                 tls_context=contexto, require_starttls=True, **extras)
    else:
        controlador = Controller(Caixa(opcoes.pasta, opcoes.cai_apos), hostname="127.0.0.1",
                                 port=opcoes.porta, server_hostname="localhost",
                                 ssl_context=contexto, **extras)
    controlador.start()
    print("PRONTO", flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    finally:
        controlador.stop()


if __name__ == "__main__":
    sys.exit(main())
