-- Empresa dos eventos de retorno gravados antes dela
-- A row takes the company of the boleto with its nosso número when only one
-- company has that number, else the company of the lot with its contract,
-- else the only company of the database. Rows left without a company are
-- shown to nobody. Every statement only fills empty companies, so the file
-- can run again.
UPDATE TITULO_RETORNO R
  JOIN (SELECT NOSSO_NUMERO_BANCO, MIN(ID_EMPRESA) AS ID_EMPRESA
          FROM BOLETO
         WHERE ID_EMPRESA IS NOT NULL AND NOSSO_NUMERO_BANCO IS NOT NULL
         GROUP BY NOSSO_NUMERO_BANCO
        HAVING COUNT(DISTINCT ID_EMPRESA) = 1) B ON B.NOSSO_NUMERO_BANCO = R.NOSSO_NUMERO_BANCO
   SET R.ID_EMPRESA = B.ID_EMPRESA
 WHERE R.ID_EMPRESA IS NULL;
UPDATE TITULO_RETORNO R
  JOIN LOTE L ON L.CONTRATO = R.CONTRATO
   SET R.ID_EMPRESA = L.ID_EMPRESA
 WHERE R.ID_EMPRESA IS NULL AND L.ID_EMPRESA IS NOT NULL;
UPDATE TITULO_RETORNO
   SET ID_EMPRESA = (SELECT MIN(ID) FROM EMPRESA)
 WHERE ID_EMPRESA IS NULL AND (SELECT COUNT(*) FROM EMPRESA) = 1;
