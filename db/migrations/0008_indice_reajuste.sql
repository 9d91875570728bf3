-- Índices de reajuste: variação mensal de cada índice
-- One row per company, index ('IGP-M', 'IPCA') and month (its first day):
-- the month's variation in percent with four decimals, kept exact.
CREATE TABLE IF NOT EXISTS INDICE_REAJUSTE (
  ID INT AUTO_INCREMENT PRIMARY KEY,
  ID_EMPRESA INT NOT NULL,
  INDICE VARCHAR(10) NOT NULL,
  MES DATE NOT NULL,
  PERCENTUAL DECIMAL(10,4) NOT NULL,
  USUARIO_CADASTRO INT,
  DATA_CADASTRO DATETIME DEFAULT CURRENT_TIMESTAMP,
  UNIQUE KEY UK_INDICE_REAJUSTE_MES (ID_EMPRESA, INDICE, MES)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
