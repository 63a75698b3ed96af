-- The online score table and the two roles the REST front runs its statements under: "anon"
-- (a request with the API key alone) and "authenticated" (a request with a user's token). The
-- front puts the token's claims into request.jwt.claims for the length of one transaction.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'anon') THEN
        CREATE ROLE anon NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'authenticated') THEN
        CREATE ROLE authenticated NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS auth;

-- The signed-in user's id and e-mail address from the token's claims; NULL for anon.
CREATE OR REPLACE FUNCTION auth.uid() RETURNS uuid
    LANGUAGE sql STABLE
    AS $$ SELECT nullif(current_setting('request.jwt.claims', true)::json ->> 'sub', '')::uuid $$;

CREATE OR REPLACE FUNCTION auth.email() RETURNS text
    LANGUAGE sql STABLE
    AS $$ SELECT nullif(current_setting('request.jwt.claims', true)::json ->> 'email', '') $$;

CREATE TABLE IF NOT EXISTS public.highscores (
    id           bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    score        integer NOT NULL DEFAULT 0,
    lines        integer NOT NULL DEFAULT 0,
    level        integer NOT NULL DEFAULT 0,
    time_sec     bigint  NOT NULL DEFAULT 0,
    name         text    NOT NULL DEFAULT 'PLAYER' CHECK (char_length(name) <= 64),
    game_type    text    NOT NULL DEFAULT 'classic' CHECK (game_type IN ('classic', 'cooperate', 'challenge')),
    "timestamp"  bigint,
    -- taken from the token, never from the row a client sends
    user_id      uuid DEFAULT auth.uid(),
    user_email   text DEFAULT auth.email(),
    display_name text CHECK (char_length(display_name) <= 64),
    created_at   timestamptz NOT NULL DEFAULT now()
);

CREATE INDEX IF NOT EXISTS highscores_type_score ON public.highscores (game_type, score DESC);

-- What every result the game sends meets, so that a forged row cannot top the table: counts that
-- are never negative, a level no game reaches with that many lines (the highest start level, 255
-- over the network, plus one level per ten lines; a challenge level is at most 100), a play time
-- within the game's own bound (it keeps at most 10^9 seconds), names within the game's 64-byte
-- limit (so at most 64 characters) and without the control characters it strips. NOT VALID: the
-- checks hold for every new row without refusing a deployment whose table holds older rows.
-- Dropped and added again, so that applying this file twice changes nothing.
ALTER TABLE public.highscores DROP CONSTRAINT IF EXISTS highscores_counts_range;
ALTER TABLE public.highscores ADD CONSTRAINT highscores_counts_range
    CHECK (score >= 0 AND lines >= 0 AND level >= 0 AND level <= 255 + lines / 10) NOT VALID;
ALTER TABLE public.highscores DROP CONSTRAINT IF EXISTS highscores_time_range;
ALTER TABLE public.highscores ADD CONSTRAINT highscores_time_range
    CHECK (time_sec BETWEEN 0 AND 1000000000) NOT VALID;
ALTER TABLE public.highscores DROP CONSTRAINT IF EXISTS highscores_name_text;
ALTER TABLE public.highscores ADD CONSTRAINT highscores_name_text
    CHECK (char_length(name) <= 64 AND name !~ '[\x01-\x1f\x7f]') NOT VALID;
ALTER TABLE public.highscores DROP CONSTRAINT IF EXISTS highscores_display_name_text;
ALTER TABLE public.highscores ADD CONSTRAINT highscores_display_name_text
    CHECK (char_length(display_name) <= 64 AND display_name !~ '[\x01-\x1f\x7f]') NOT VALID;
