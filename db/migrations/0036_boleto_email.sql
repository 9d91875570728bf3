-- Fila de e-mails de boletos
-- One row per e-mail of a boleto to its buyer, written with the request.
-- SITUACAO: 'P' waiting (PROXIMA_TENTATIVA: not before), 'E' being sent
-- (claimed by a workstation at DATA_TENTATIVA; one left so by a program that
-- stopped mid-send is never sent again by itself), 'S' accepted by the server
-- (DATA_ENVIO, the Message-ID the program gave it, the server's reply), 'F'
-- failed (ULTIMO_ERRO: the server's reply or the reason). "Reenviar" adds a
-- new row for the same boleto.
CREATE TABLE IF NOT EXISTS BOLETO_EMAIL (
  ID INT AUTO_INCREMENT PRIMARY KEY,
  ID_EMPRESA INT NOT NULL,
  ID_BOLETO INT NOT NULL,
  EMAIL VARCHAR(254) NOT NULL,
  SITUACAO CHAR(1) NOT NULL DEFAULT 'P',
  TENTATIVAS INT NOT NULL DEFAULT 0,
  PROXIMA_TENTATIVA DATETIME,
  DATA_PEDIDO DATETIME NOT NULL,
  USUARIO_PEDIDO INT,
  DATA_TENTATIVA DATETIME,
  DATA_ENVIO DATETIME,
  MESSAGE_ID VARCHAR(250),
  RESPOSTA_SERVIDOR VARCHAR(500),
  ULTIMO_ERRO VARCHAR(1000),
  KEY IX_BOLETO_EMAIL_BOLETO (ID_BOLETO),
  KEY IX_BOLETO_EMAIL_SITUACAO (ID_EMPRESA, SITUACAO),
  CONSTRAINT FK_BOLETO_EMAIL_BOLETO FOREIGN KEY (ID_BOLETO) REFERENCES BOLETO (ID_BOLETO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
