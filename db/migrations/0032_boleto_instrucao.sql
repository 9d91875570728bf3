-- Instruções ao banco sobre boletos registrados
-- What the office asks the bank about a boleto it holds: TIPO 'B' write-off
-- ("pedido de baixa"), 'V' due-date change (to VENCIMENTO), 'L' value change
-- (to VALOR). SITUACAO 'P' waiting for the next remittance, 'E' sent in the
-- remittance ARQUIVO_REMESSA, 'C' confirmed by the bank, 'R' rejected
-- (reasons in MOTIVOS).
CREATE TABLE IF NOT EXISTS BOLETO_INSTRUCAO (
  ID INT AUTO_INCREMENT PRIMARY KEY,
  ID_BOLETO INT NOT NULL,
  ID_EMPRESA INT NOT NULL,
  TIPO CHAR(1) NOT NULL,
  VENCIMENTO DATETIME,
  VALOR DOUBLE,
  SITUACAO CHAR(1) NOT NULL,
  ARQUIVO_REMESSA VARCHAR(20),
  MOTIVOS TEXT,
  USUARIO_CADASTRO INT,
  DATA_CADASTRO DATETIME NOT NULL,
  DATA_ENVIO DATETIME,
  DATA_RESPOSTA DATETIME,
  KEY IX_BOLETO_INSTRUCAO_SITUACAO (ID_EMPRESA, SITUACAO),
  KEY IX_BOLETO_INSTRUCAO_BOLETO (ID_BOLETO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
