<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="a11y_choose_format">
        <source>Output format of this album</source>
        <translation>Format de sortie de cet album</translation>
    </message>
    <message id="a11y_close">
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Masquer les détails</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Afficher les détails</translation>
    </message>
    <message id="a11y_maximize">
        <source>Maximize</source>
        <translation>Agrandir</translation>
    </message>
    <message id="a11y_minimize">
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message id="a11y_remove_album">
        <source>Remove album</source>
        <translation>Retirer l'album</translation>
    </message>
    <message id="a11y_remove_cd">
        <source>Remove CD</source>
        <translation>Retirer le CD</translation>
    </message>
    <message id="a11y_remove_goodie">
        <source>Remove goodie</source>
        <translation>Retirer le bonus</translation>
    </message>
    <message id="a11y_remove_track">
        <source>Remove track</source>
        <translation>Retirer la piste</translation>
    </message>
    <message id="a11y_restore">
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <extracomment>Section heading in capitals; the section menu shows it with only the first letter capitalised.</extracomment>
        <translation>À PROPOS</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Ajouter du contenu à télécharger</translation>
    </message>
    <message id="awaiting_cd_title">
        <source>CD %1</source>
        <extracomment>Heading of one disc of an album; %1 is the disc number.</extracomment>
        <translation>CD %1</translation>
    </message>
    <message id="awaiting_please_select">
        <source>Please select</source>
        <extracomment>Shown in an album's format picker until the first format is chosen.</extracomment>
        <translation>Choisissez</translation>
    </message>
    <message id="branding_title">
        <source>Vorna</source>
        <translation>Vorna</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Ajouter à la file d'attente</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <extracomment>Button label, shown in capitals.</extracomment>
        <translation>PARCOURIR</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Vider la file d'attente</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Suspendre le téléchargement</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Retirer les téléchargements terminés</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Reprendre le téléchargement</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Lancer le téléchargement</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</source>
        <extracomment>Copyright line of the About section: sign, year, company and postal address.</extracomment>
        <translation>© 2026 Vorna SAS, 12 rue des Disquaires, 75011 Paris, France</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Droits d'auteur</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <extracomment>The dialog's button reads "OK" in every language.</extracomment>
        <translation>Une nouvelle version de l'application est disponible. Pour profiter des nouvelles fonctionnalités, cliquez sur « OK » et patientez pendant le redémarrage de l'application.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>Nouvelle mise à jour disponible !</translation>
    </message>
    <message id="dialog_remove_album_desc">
        <source>Removing this album means it won't download with the rest of the albums you have selected.</source>
        <translation>Si vous retirez cet album, il ne sera pas téléchargé avec les autres albums que vous avez sélectionnés.</translation>
    </message>
    <message id="dialog_remove_album_title">
        <source>Do you want to remove the album ?</source>
        <extracomment>Title of the dialog that confirms clearing the queue.</extracomment>
        <translation>Voulez-vous retirer l'album ?</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Erreur de téléchargement</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Le téléchargement des données du produit a échoué</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Impossible de se connecter au serveur. Vérifiez votre connexion Internet, puis réessayez.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message id="error_folder_not_writable_desc">
        <source>The chosen download folder cannot be written to. Please choose another folder.</source>
        <translation>Impossible d'écrire dans le dossier de téléchargement choisi. Veuillez choisir un autre dossier.</translation>
    </message>
    <message id="error_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Dossier non accessible en écriture</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Choisissez votre format</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Veuillez choisir un format audio pour continuer</translation>
    </message>
    <message id="format_aac">
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message id="format_aif">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_aif_cd">
        <source>AIFF (CD)</source>
        <translation>AIFF (CD)</translation>
    </message>
    <message id="format_alac">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_alac_cd">
        <source>ALAC (CD)</source>
        <translation>ALAC (CD)</translation>
    </message>
    <message id="format_cdquality">
        <source>CD quality</source>
        <translation>Qualité CD</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC (CD)</source>
        <translation>FLAC (CD)</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Sans perte</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Avec perte</translation>
    </message>
    <message id="format_mp3">
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message id="format_wav">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="format_wav_cd">
        <source>WAV (CD)</source>
        <translation>WAV (CD)</translation>
    </message>
    <message id="format_wma">
        <source>WMA</source>
        <translation>WMA</translation>
    </message>
    <message id="home_awaiting_queue_desc">
        <source>Manage download content</source>
        <translation>Gérer le contenu de vos téléchargements</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Gérer vos téléchargements et suivre leur progression</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>File de téléchargement</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Retournez sur notre boutique ou dans notre application pour choisir du contenu à télécharger.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Votre file de téléchargement est vide.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Pistes</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Dossier de téléchargement</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Vorna</source>
        <translation>Mentions légales de Vorna</translation>
    </message>
    <message id="legal_url">
        <source>https://www.store.example/en/legal-notice</source>
        <extracomment>Address of the legal-notice page in this language.</extracomment>
        <translation>https://www.store.example/fr/mentions-legales</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Espace disque insuffisant pour ce téléchargement.</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message id="settings_album_title">
        <source>Album Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Titre de l'album</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>APPLICATION ET INTERFACE</translation>
    </message>
    <message id="settings_artist_name">
        <source>Artist Name</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Nom de l'artiste</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Choisir le format audio de vos téléchargements</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Format audio par défaut</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Téléchargement</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Téléchargements simultanés</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>TÉLÉCHARGEMENT</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Choisir de télécharger ou non les bonus tels que livrets, vidéos, etc.</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Télécharger les bonus de l'album</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Choisir la langue de l'interface</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <extracomment>Section heading, in capitals.</extracomment>
        <translation>RÉSEAU</translation>
    </message>
    <message id="settings_network_proxy_host">
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message id="settings_network_proxy_password">
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message id="settings_network_proxy_port">
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message id="settings_network_proxy_username">
        <source>Username</source>
        <translation>Nom d'utilisateur</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Ouvrir Vorna Downloader automatiquement à l'ouverture de votre session</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Ouverture automatique</translation>
    </message>
    <message id="settings_proxy_credentials_subtitle">
        <source>Only needed if your proxy asks for a username and password</source>
        <translation>Uniquement si votre proxy demande un nom d'utilisateur et un mot de passe</translation>
    </message>
    <message id="settings_proxy_credentials_title">
        <source>Proxy sign-in</source>
        <translation>Identification du proxy</translation>
    </message>
    <message id="settings_proxy_http">
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message id="settings_proxy_invalid_host">
        <source>Enter the proxy's host name</source>
        <translation>Saisissez le nom d'hôte du proxy</translation>
    </message>
    <message id="settings_proxy_invalid_port">
        <source>Enter a port from 1 to 65535</source>
        <translation>Saisissez un port compris entre 1 et 65535</translation>
    </message>
    <message id="settings_proxy_server_subtitle">
        <source>The type, address and port of your proxy server</source>
        <translation>Type, adresse et port de votre serveur proxy</translation>
    </message>
    <message id="settings_proxy_socks5">
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message id="settings_proxy_title">
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message id="settings_proxy_type">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="settings_proxy_use">
        <source>Use a proxy</source>
        <translation>Utiliser un proxy</translation>
    </message>
    <message id="settings_proxy_use_subtitle">
        <source>Send all of Downloader's connections through a proxy server. When this is off, your system's proxy settings apply.</source>
        <translation>Faire passer toutes les connexions de Downloader par un serveur proxy. Désactivé, ce sont les réglages proxy de votre système qui s'appliquent.</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Choisir d'enregistrer ou non les pochettes d'album dans des fichiers séparés</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Télécharger les pochettes dans des fichiers séparés</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Choisir combien de téléchargements peuvent avoir lieu en même temps</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>Nombre de téléchargements simultanés</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Choisir votre dossier de téléchargement préféré</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Emplacement de stockage</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Choisir le thème de l'interface</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message id="settings_track_disc">
        <source>Track Disc</source>
        <extracomment>Naming-template field: the disc number of a track.</extracomment>
        <translation>Numéro de disque</translation>
    </message>
    <message id="settings_track_number">
        <source>Track Number</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Numéro de piste</translation>
    </message>
    <message id="settings_track_title">
        <source>Track Title</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Titre de la piste</translation>
    </message>
    <message id="settings_track_version">
        <source>Track Version</source>
        <extracomment>Naming-template field.</extracomment>
        <translation>Version de la piste</translation>
    </message>
    <message id="settings_track_work">
        <source>Track Work</source>
        <extracomment>Naming-template field: the classical work a track belongs to.</extracomment>
        <translation>Œuvre</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Nous analysons et préparons votre demande. Merci de patienter.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Synchronisation des données…</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Annulé</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Téléchargé</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Téléchargement</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <extracomment>Status label, shown in capitals; also the title of the disk-full message.</extracomment>
        <translation>Erreur</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>En cours</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>En pause</translation>
    </message>
    <message id="state_queued">
        <source>Queued</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>En attente</translation>
    </message>
    <message id="state_ready">
        <source>Ready</source>
        <extracomment>Status label, shown in capitals.</extracomment>
        <translation>Prêt</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Choisissez le format et le dossier de destination, puis ajoutez vos téléchargements à la file d'attente.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <extracomment>Shown after a count and a space: "3 products added".</extracomment>
        <translation>produits ajoutés</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Numéro de version</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
</TS>
