-- Histórico do boleto no banco
-- One row per step of a boleto's life at the bank: what a remittance sent
-- (its movement code) and what a return answered (its code, description
-- and reasons), with the file and the state it left the boleto in.
CREATE TABLE IF NOT EXISTS BOLETO_EVENTO_BANCO (
  ID BIGINT AUTO_INCREMENT PRIMARY KEY,
  ID_BOLETO INT NOT NULL,
  ID_EMPRESA INT NOT NULL,
  DATA_EVENTO DATETIME NOT NULL,
  ARQUIVO VARCHAR(255),
  CODIGO VARCHAR(4),
  DESCRICAO VARCHAR(200),
  MOTIVOS TEXT,
  ESTADO_BANCO INT,
  USUARIO_CADASTRO INT,
  KEY IX_BOLETO_EVENTO_BANCO_BOLETO (ID_BOLETO, DATA_EVENTO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
