-- Who may do what with the score table. Anyone may add a row and read the shown columns; nobody
-- may change or remove a row, and nobody reads the e-mail addresses. Column privileges say which
-- columns a role may name at all; the row-level policies say which rows it may add or see.
ALTER TABLE public.highscores ENABLE ROW LEVEL SECURITY;

REVOKE ALL ON public.highscores FROM PUBLIC, anon, authenticated;
GRANT USAGE ON SCHEMA public, auth TO anon, authenticated;
GRANT EXECUTE ON FUNCTION auth.uid(), auth.email() TO anon, authenticated;

GRANT SELECT (id, score, lines, level, time_sec, name, game_type, "timestamp", display_name, created_at)
    ON public.highscores TO anon, authenticated;
-- user_id and user_email are not in the list: they come from the column defaults (the token).
GRANT INSERT (score, lines, level, time_sec, name, game_type, "timestamp", display_name)
    ON public.highscores TO anon, authenticated;
-- No UPDATE, DELETE or TRUNCATE for anyone, and no policy that would allow them.

DROP POLICY IF EXISTS highscores_read ON public.highscores;
CREATE POLICY highscores_read ON public.highscores
    FOR SELECT TO anon, authenticated USING (true);

DROP POLICY IF EXISTS highscores_add_anonymous ON public.highscores;
CREATE POLICY highscores_add_anonymous ON public.highscores
    FOR INSERT TO anon WITH CHECK (user_id IS NULL AND user_email IS NULL);

DROP POLICY IF EXISTS highscores_add_own ON public.highscores;
CREATE POLICY highscores_add_own ON public.highscores
    FOR INSERT TO authenticated WITH CHECK (user_id IS NOT DISTINCT FROM auth.uid());
