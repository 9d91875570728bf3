-- Estado no banco dos boletos enviados antes dele
-- A boleto already sent waits for the bank's answer like a new one.
UPDATE BOLETO
   SET ESTADO_BANCO = 1
 WHERE ENVIADO_BANCO = '1' AND ESTADO_BANCO IS NULL;
