-- Auditoria: registros não podem ser apagados
-- Whatever the grants of the user connected, an audit row is never deleted.
CREATE TRIGGER IF NOT EXISTS TG_AUDITORIA_SEM_EXCLUSAO BEFORE DELETE ON AUDITORIA FOR EACH ROW
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Registros de auditoria não podem ser apagados.';
