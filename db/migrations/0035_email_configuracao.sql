-- Configuração de envio de boletos por e-mail por empresa
-- How each company sends boletos to its buyers: the SMTP server (host, port,
-- security 'STARTTLS', 'TLS' or 'NENHUMA', the last only to a server on this
-- machine), the sign-in (SENHA_CIFRADA holds the password sealed with the
-- installation's e-mail key, never the password itself), the sender and
-- reply-to, the file of the certificate authority that signs the server's
-- certificate when it is not one the system trusts (blank: the system's), and
-- the subject and body templates with their fields.
CREATE TABLE IF NOT EXISTS EMAIL_CONFIGURACAO (
  ID_EMPRESA INT NOT NULL PRIMARY KEY,
  HOST VARCHAR(250) NOT NULL,
  PORTA INT NOT NULL,
  SEGURANCA VARCHAR(10) NOT NULL,
  USUARIO VARCHAR(250),
  SENHA_CIFRADA VARCHAR(500),
  REMETENTE_NOME VARCHAR(150),
  REMETENTE_EMAIL VARCHAR(254) NOT NULL,
  RESPONDER_PARA VARCHAR(254),
  CERTIFICADO_CA VARCHAR(500),
  ASSUNTO VARCHAR(500) NOT NULL,
  CORPO TEXT NOT NULL,
  USUARIO_ALTERACAO INT,
  DATA_ALTERACAO DATETIME DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT FK_EMAIL_CONFIGURACAO_EMPRESA FOREIGN KEY (ID_EMPRESA) REFERENCES EMPRESA (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
